#pragma once
// GameApplication: the engine's application and the platform bridge in one
// object, created once per process by the host.
//
// Launch sizes the view and the global scale, creates the kernel and runs
// the one scene. The bridge operations that touch the player profile get
// their bodies here.

#include "engine/platform/application.h"
#include "platform/platform_bridge.h"

class GameApplication : public eng::Application, public IPlatformBridge {
 public:
  GameApplication();
  ~GameApplication() override;

  bool ApplicationDidFinishLaunching() override;
  void ApplicationDidEnterBackground() override;
  void ApplicationWillEnterForeground() override;
  void InitGLContextAttrs() override;

  virtual void SaveInviteSuccessTime() override {}
  virtual uint32_t GetInviteSuccessTime() override { return 0; }
  virtual void SaveInviteGroupIndex(int32_t) {}
  virtual int32_t GetInviteGroupIndex() { return 0; }
  virtual void SaveBestLocalGameScore(int32_t) override {}
  virtual int32_t GetBestLocalGameScore() override { return 0; }
  virtual void ShowInviteFriendDlg() {}
  virtual void OnFacebookInviteSuccess(int32_t) override {}
  // One-time bonus of 10 lives for the first fetched friend list.
  virtual void OnFacebookFetchSuccess() override;
  // Credits the lives of every whole 300 s period that ended more than 300 s
  // ago, and repairs a clock that went back.
  virtual void SycnMachineTime() override;
  // A watched rewarded video pays 2 lives or 500 coins.
  virtual void OnVideoADCompleted() override;
  // Pays 1000 coins once per promoted package that is now installed.
  virtual void TestTulmoAdInstallReward() override;
  virtual bool IsInMyInstallRewardAppList(const char* package) override;
};
