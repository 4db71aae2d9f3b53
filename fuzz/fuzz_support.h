#pragma once
// Shared by the fuzz targets: each target defines LLVMFuzzerTestOneInput
// (and may define LLVMFuzzerInitialize); libFuzzer drives it, or, in the
// ordinary build, replay_main.cpp feeds it every file of its corpus.
//
// Targets that read through the engine's file layer get a scratch package
// folder with placeholder files; a read filter then hands the parser the
// fuzz input in place of the placeholder's bytes, so the real loading code
// runs without writing a file per input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

// Drops the engine's log lines: parsers log every problem they meet.
void SilenceEngineLog();

// For LLVMFuzzerInitialize: unless the command line already sets -max_len,
// puts -max_len=`bytes` right after the program name, so libFuzzer (which
// reads its flags after the initialiser ran) tries inputs up to that size
// instead of its default of 4096. The replay programs skip such flags.
void DefaultMaxLen(int* argc, char*** argv, size_t bytes);

// A fresh folder under the temporary directory, removed at exit.
std::string MakeScratchFolder(const char* tag);

// Makes `root` the package folder with a placeholder file at each of
// `files` (package-relative paths), and installs a read filter that
// replaces the bytes of any package read with the current input.
void UseInputAsPackageFiles(const std::string& root, const std::vector<std::string>& files);
// The bytes the next package read returns.
void SetInput(const uint8_t* data, size_t size);

}  // namespace fuzz
