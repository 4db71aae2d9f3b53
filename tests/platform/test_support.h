#pragma once
// Helpers shared by the core, data and platform suites: the temporary
// directory and file scope (support/file_scope.h), and bridges that stand in
// for GameApplication.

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
#include "support/file_scope.h"

namespace test {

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
