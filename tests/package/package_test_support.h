#pragma once
// Shared helpers of the package checks: whole-file reads, the descrambler
// (written here again on purpose, so the tool is not checked against its own
// code), Ogg decoding and running a tool without a shell.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace package_test {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::string& text);
bool StartsWith(const Bytes& bytes, const std::string& prefix);

// The build's key as bytes; empty when POCKET_SCRAMBLE_KEY_HEX is malformed.
Bytes BuildKey();
Bytes Descramble(Bytes bytes, const Bytes& key);

struct Pcm {
  int channels = 0;
  long rate = 0;
  std::vector<float> samples;  // interleaved
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};
// False when libvorbisfile cannot open or read the file to its end.
bool DecodeOgg(const std::filesystem::path& path, Pcm& out);

float PeakDb(const std::vector<float>& samples);
float RmsDb(const std::vector<float>& samples, size_t from = 0, size_t count = SIZE_MAX);

// Runs `program` with `args` (fork and exec, no shell); stderr goes to
// `stderrFile` when given. Returns the exit status, or -1.
int RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& stderrFile = "");

// A fresh, empty directory under the system's temporary directory.
std::filesystem::path FreshTempDir(const std::string& name);

}  // namespace package_test
