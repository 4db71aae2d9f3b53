/*
 * Feeds each fuzz input to the engine's file layer in place of packaged files, and holds the setup
 * the targets share. UseInputAsPackageFiles installs one read filter over a scratch folder, and
 * SetInput then only changes the bytes which that filter hands out.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace fuzz {
namespace {

std::vector<std::string>& ScratchFolders() {
  static std::vector<std::string> folders;
  return folders;
}

void RemoveScratchFolders() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing during process exit.
  for (const std::string& folder : ScratchFolders()) std::filesystem::remove_all(folder, ignored);
}

const uint8_t* g_input = nullptr;
size_t g_inputSize = 0;

}  // namespace

void SilenceEngineLog() {
  eng::SetLogSink([](eng::LogLevel, const std::string&) {});
}

// With no -max_len given, {"prog", "-runs=1"} and 262144 bytes become {"prog", "-max_len=262144",
// "-runs=1"}, plus a closing null that argc does not count.
void DefaultMaxLen(int* argc, char*** argv, size_t bytes) {
  if (!argc || !argv || *argc < 1) return;
  for (int i = 1; i < *argc; ++i) {
    if (std::string((*argv)[i]).rfind("-max_len=", 0) == 0) return;
  }
  // Lives as long as the process, as libFuzzer expects of argv.
  static std::string flag;
  static std::vector<char*> args;
  flag = "-max_len=" + std::to_string(bytes);
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, flag.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
}

std::string MakeScratchFolder(const char* tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("pocket-order-fuzz-" + std::string(tag) + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp overwrites the six X characters in place, hence the writable, null-terminated buffer.
  if (!mkdtemp(buffer.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  // Calling ScratchFolders() first constructs its static before the handler is registered. Exit
  // runs in reverse order, so the list still exists when the handler reads it.
  if (ScratchFolders().empty()) std::atexit(RemoveScratchFolders);
  ScratchFolders().push_back(buffer.data());
  return buffer.data();
}

void UseInputAsPackageFiles(const std::string& root, const std::vector<std::string>& files) {
  namespace fs = std::filesystem;
  for (const std::string& file : files) {
    const fs::path path = fs::path(root) / file;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "placeholder";
  }
  eng::FileUtils& utils = eng::FileUtils::Instance();
  utils.SetPackageRoot(root);
  utils.SetSearchPaths({});
  utils.SetReadFilter([](const std::string&, eng::Bytes& bytes) { bytes.assign(g_input, g_input + g_inputSize); });
}

void SetInput(const uint8_t* data, size_t size) {
  // The bytes are borrowed, not copied, so they must outlive every read made through the filter.
  g_input = data;
  g_inputSize = size;
}

}  // namespace fuzz
