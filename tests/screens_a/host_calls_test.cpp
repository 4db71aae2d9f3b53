// What a frame costs in calls to the host: an idle frame asks it at most
// once (the machine clock), wherever the player rests; and the login button
// still follows the host when the host has something new to say.

#include <string>

#include "gui/gui_menu.h"
#include "gui/gui_stage_layer.h"
#include "gui/menu_anim_item.h"
#include "platform/host_callbacks.h"
#include "screens_fixture.h"
#include "table/world_layer.h"

namespace {

using screens::FindButton;
using screens::kSecond;

class HostCalls : public screens::ScreensTest {
 protected:
  void SetUp() override {
    screens::ScreensTest::SetUp();
    game.host.SetAnswer(kHostFacebookActivity, "C2JFacebookIsLogin", "()Z", false);
    game.host.SetNetworkTimeMs(1700000000ull * 1000);
  }

  // The host calls of each of `frames` idle frames, the worst one.
  size_t MostCallsInAFrame(int frames, std::string& which) {
    size_t most = 0;
    for (int i = 0; i < frames; ++i) {
      game.host.ClearCalls();
      Step();
      if (game.host.GetCalls().size() > most) {
        most = game.host.GetCalls().size();
        which.clear();
        for (const auto& call : game.host.GetCalls()) which += call.method + " ";
      }
    }
    return most;
  }
};

TEST_F(HostCalls, AnIdleFrameAsksTheHostAtMostOnce) {
  std::string which;
  ASSERT_TRUE(Gui().GetMenu()->IsVisible());
  EXPECT_LE(MostCallsInAFrame(2 * kSecond, which), 1u) << "main menu: " << which;

  // The stage select with its title bar counting down a life.
  OpenStageSelect();
  User().lives = 3;
  User().nextLifeTime = game.host.GetMachineTimeMs() / 1000 + 200;
  Settle();
  EXPECT_LE(MostCallsInAFrame(2 * kSecond, which), 1u) << "stage select: " << which;

  // A level waiting for its first shot.
  Tap(Gui().GetStageLayer()->GetLevelButton(0));
  Step(3 * kSecond);
  ASSERT_TRUE(GameWorld()->IsVisible());
  EXPECT_LE(MostCallsInAFrame(2 * kSecond, which), 1u) << "table: " << which;
}

TEST_F(HostCalls, TheMachineClockIsTheSameForEveryReadOfAFrame) {
  // Ten minutes pass on the host clock: the frame that sees it reads it once
  // and credits the lives as if it had read it every time.
  User().lives = 2;
  User().nextLifeTime = game.host.GetMachineTimeMs() / 1000 + 10;
  game.host.AdvanceMs(700 * 1000);
  game.host.ClearCalls();
  Step();
  EXPECT_EQ(game.host.CallsTo("getElapsedRealtime").size(), 1u);
  EXPECT_EQ(User().lives, 5u);
  // Outside a frame every read asks again (input and tests see the host's now).
  game.host.ClearCalls();
  gMain->GetMachineTime();
  gMain->GetMachineTime();
  EXPECT_EQ(game.host.CallsTo("getElapsedRealtime").size(), 4u);
}

TEST_F(HostCalls, TheLoginButtonFollowsLoginsThatHappenAwayFromTheMenu) {
  ASSERT_NE(FindButton("Login_Btn_Facebook_Login.png"), nullptr);

  // Logged in from the host's own screen, while the game was in the background.
  game.runner.EnterBackground();
  game.host.SetAnswer(kHostFacebookActivity, "C2JFacebookIsLogin", "()Z", true);
  game.runner.EnterForeground();
  Step();
  EXPECT_EQ(FindButton("Login_Btn_Facebook_Login.png"), nullptr) << "back in the foreground";

  // Logged out, and the host says so with a callback.
  game.host.SetAnswer(kHostFacebookActivity, "C2JFacebookIsLogin", "()Z", false);
  Step(kSecond);
  EXPECT_EQ(FindButton("Login_Btn_Facebook_Login.png"), nullptr) << "nothing new from the host yet";
  QueueFacebookSharedSuccess();
  Step();
  EXPECT_NE(FindButton("Login_Btn_Facebook_Login.png"), nullptr) << "after a host callback";

  // A login that ends on another screen shows when the menu comes back.
  OpenStageSelect();
  game.host.SetAnswer(kHostFacebookActivity, "C2JFacebookIsLogin", "()Z", true);
  TapButton("Level_Btn_Back.png");
  Settle();
  ASSERT_TRUE(Gui().GetMenu()->IsVisible());
  EXPECT_EQ(FindButton("Login_Btn_Facebook_Login.png"), nullptr);
}

}  // namespace
