#pragma once
// A temporary directory, and a scope that points the engine's file layer at
// one (a package folder and a writable folder) and puts everything back:
// for suites that read files through the engine without a game.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/file_utils.h"

namespace test {

class TempDir {
 public:
  // The folder's name starts with `prefix`.
  explicit TempDir(const std::string& prefix = "pocket-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes `bytes` to `relative`, creating its folders.
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path full = File(relative);
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string Read(const std::string& relative) const {
    std::ifstream in(File(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

// Points the file layer at a package folder and a writable folder (both in
// one temporary directory) with no read filter, and puts everything back.
class FileScope {
 public:
  FileScope() {
    eng::FileUtils& files = eng::FileUtils::Instance();
    oldRoot_ = files.GetPackageRoot();
    oldSearch_ = files.GetSearchPaths();
    files.SetPackageRoot(dir_.File("package"));
    files.SetSearchPaths({});
    files.SetReadFilter({});
    files.SetWritablePath(dir_.File("writable"));
  }
  ~FileScope() {
    eng::FileUtils& files = eng::FileUtils::Instance();
    files.SetPackageRoot(oldRoot_);
    files.SetSearchPaths(oldSearch_);
    files.SetReadFilter({});
    files.SetWritablePath("");
  }
  FileScope(const FileScope&) = delete;
  FileScope& operator=(const FileScope&) = delete;

  // A package file, e.g. Package("Rez/cfg/cue.csv", "...").
  void Package(const std::string& relative, const std::string& bytes) const {
    dir_.Write("package/" + relative, bytes);
  }
  void Writable(const std::string& relative, const std::string& bytes) const {
    dir_.Write("writable/" + relative, bytes);
  }
  std::string ReadWritable(const std::string& relative) const {
    return dir_.Read("writable/" + relative);
  }
  std::string WritablePath(const std::string& relative) const {
    return dir_.File("writable/" + relative);
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string oldRoot_;
  std::vector<std::string> oldSearch_;
};

}  // namespace test
