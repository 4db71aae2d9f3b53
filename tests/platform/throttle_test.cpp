/*
 * Checks how the bridge spaces out full-screen ads, login prompts and invites. Each test sets the
 * scripted host's wall clock, calls the bridge, then looks at the returned answer or at how many
 * host calls were recorded. The host's replies come from adsShown and loggedIn, which the handlers
 * read at each call, so assigning either one changes what the bridge sees next.
 */
#include <gtest/gtest.h>

#include "platform/platform_bridge.h"
#include "platform/scripted_host.h"
#include "platform/test_support.h"

namespace {

class ThrottleTest : public ::testing::Test {
 protected:
  ThrottleTest() {
    bridge->SetHostLink(&host);
    host.SetHandler(kHostEngineActive, "FullSceneAdShowTimes", "()I",
                    [this](std::span<const HostArg>) { return HostResult(adsShown); });
    host.SetHandler(kHostFacebookActivity, "C2JFacebookIsLogin", "()Z",
                    [this](std::span<const HostArg>) { return HostResult(loggedIn); });
  }

  size_t Count(const char* method) const { return host.CallsTo(method).size(); }

  // Declared before bridge, which holds its address: members are destroyed in reverse order, so
  // the host outlives the bridge.
  CScriptedHost host;
  test::Released<test::PlainBridge> bridge{new test::PlainBridge()};
  int32_t adsShown = 0;
  bool loggedIn = false;
};

TEST_F(ThrottleTest, FullScreenAdsPauseFor900SecondsAfterTheCounterMoved) {
  const int64_t t = 2000000000;
  host.SetWallClock(t);
  EXPECT_TRUE(bridge->CanShowFullScreenAD()) << "the counter has not moved";
  EXPECT_TRUE(bridge->CanShowFullScreenAD());

  adsShown = 1;  // the host showed an ad
  EXPECT_TRUE(bridge->CanShowFullScreenAD()) << "the move is noticed, this request still passes";
  host.SetWallClock(t + 10);
  EXPECT_FALSE(bridge->CanShowFullScreenAD());
  bridge->OrraShowFullScreenAD(false);
  EXPECT_EQ(Count("ShowFullSceneAd"), 0u) << "an optional ad is refused";
  // The forced ad leaves adsShown at 1, so the bridge sees no new move and the pause still counts
  // from t: refused at t + 900, open at t + 901.
  bridge->OrraShowFullScreenAD(true);
  EXPECT_EQ(Count("ShowFullSceneAd"), 1u) << "a forced ad ignores the rule";
  host.SetWallClock(t + 900);
  EXPECT_FALSE(bridge->CanShowFullScreenAD());
  host.SetWallClock(t + 901);
  EXPECT_TRUE(bridge->CanShowFullScreenAD());
}

TEST_F(ThrottleTest, GameStatusEventsFollowTheAdRule) {
  host.SetWallClock(2100000000);
  bridge->OnGameStatusOver();
  EXPECT_EQ(Count("ShowFullSceneAd"), 1u);
  EXPECT_EQ(Count("HideAd"), 1u);

  adsShown = 5;
  bridge->OnGameStatusLogin();  // notices the move; its own second check already refuses
  // Drops the calls made so far, so the zero counts below cover just the two events 100 seconds
  // into the pause.
  host.ClearCalls();
  host.SetWallClock(2100000100);
  bridge->OnGameStatusLogin();
  bridge->OnGameStatusOver();
  EXPECT_EQ(Count("ShowFullSceneAd"), 0u) << "inside the pause nothing is shown";
  EXPECT_EQ(Count("HideAd"), 0u) << "and the banner stays";

  bridge->OnGameStatusPause();
  EXPECT_EQ(Count("ShowFullSceneAd"), 1u) << "pause always shows";
  EXPECT_EQ(Count("HideAd"), 1u);
}

TEST_F(ThrottleTest, LoginPromptAtMostEvery899Seconds) {
  // The prompt time is kept for the whole process: start far after any
  // earlier test.
  const int64_t t = 5000000000;
  host.SetWallClock(t);
  bridge->ActiveFacebookLogin(false);
  host.SetWallClock(t + 899);
  bridge->ActiveFacebookLogin(false);
  EXPECT_EQ(Count("C2JFBLogin"), 1u) << "twice within 899 s shows once";
  // The refused request at t + 899 must not renew the prompt time, or only one second would have
  // passed here.
  host.SetWallClock(t + 900);
  bridge->ActiveFacebookLogin(false);
  EXPECT_EQ(Count("C2JFBLogin"), 2u);
  bridge->ActiveFacebookLogin(true);
  bridge->ActiveFacebookLogin(true);
  EXPECT_EQ(Count("C2JFBLogin"), 4u) << "forced prompts each time";

  loggedIn = true;
  // Far past the interval, and the request is forced, so only the login state can hold the prompt
  // back.
  host.SetWallClock(t + 100000);
  bridge->ActiveFacebookLogin(true);
  EXPECT_EQ(Count("C2JFBLogin"), 4u) << "never when logged in";
}

TEST_F(ThrottleTest, InvitesOncePerHalfDay) {
  const int64_t t = 1500000000;
  host.SetWallClock(t);
  EXPECT_FALSE(bridge->IsFacebookCanInvite()) << "not logged in";
  loggedIn = true;
  EXPECT_TRUE(bridge->IsFacebookCanInvite()) << "no invite yet";
  bridge->OnFacebookInviteSuccess(3);  // the default saves the invite time
  EXPECT_EQ(bridge->inviteTime, static_cast<uint32_t>(t));
  // One second short of twelve hours is refused and exactly 43200 passes, unlike the ad pause,
  // which still refuses at exactly 900.
  host.SetWallClock(t + 43199);
  EXPECT_FALSE(bridge->IsFacebookCanInvite());
  host.SetWallClock(t + 43200);
  EXPECT_TRUE(bridge->IsFacebookCanInvite());
}

}  // namespace
