#pragma once
// Helpers shared by the core, data and platform suites: a temporary
// directory, a scope that points the file layer at it, and bridges that stand
// in for GameApplication.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_rules.h"
#include "data/data_manager.h"
#include "engine/files/file_utils.h"
#include "platform/platform_bridge.h"
#include "platform/scripted_host.h"

namespace test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pocket-test-XXXXXX").string();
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

// The bridge with the abstract operations filled in plainly: nothing saved,
// zero read back. Bridge defaults are tested through it.
class PlainBridge : public IPlatformBridge {
 public:
  void TestTulmoAdInstallReward() override { ++installRewardChecks; }
  bool IsInMyInstallRewardAppList(const char*) override { return false; }
  void SaveInviteSuccessTime() override { inviteTime = static_cast<uint32_t>(WallClockNow()); }
  uint32_t GetInviteSuccessTime() override { return inviteTime; }
  void SaveBestLocalGameScore(int32_t score) override { bestScore = score; }
  int32_t GetBestLocalGameScore() override { return bestScore; }
  void SycnMachineTime() override { ++syncCalls; }

  int installRewardChecks = 0;
  int syncCalls = 0;
  uint32_t inviteTime = 0;
  int32_t bestScore = 0;
};

// The application's answers, as GameApplication gives them, on `data`.
class AppBridge : public PlainBridge {
 public:
  explicit AppBridge(CDataManager* d) : data(d) {}
  void TestTulmoAdInstallReward() override {
    ++installRewardChecks;
    if (data) AppTestTulmoAdInstallReward(*data, *this);
  }
  bool IsInMyInstallRewardAppList(const char* package) override {
    return data && AppIsInMyInstallRewardAppList(*data, package);
  }
  void SycnMachineTime() override {
    ++syncCalls;
    if (data) AppSycnMachineTime(*data, PlatformGetMachineRealTime());
  }
  void OnVideoADCompleted() override {
    if (data) AppOnVideoADCompleted(*data, *this);
  }
  void OnFacebookFetchSuccess() override {
    if (data) AppOnFacebookFetchSuccess(*data);
  }

  CDataManager* data;
};

// Bridges are reference counted: they die through Release().
template <class T>
struct Released {
  T* p;
  explicit Released(T* object) : p(object) {}
  ~Released() { p->Release(); }
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
};

}  // namespace test
