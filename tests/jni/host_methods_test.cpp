// Every host operation of the bridge against the test host classes in a
// real VM. The Java classes declare the host methods with the names and
// signatures the host application has, so an operation whose name or
// signature is off finds no method and leaves no line in the host's log.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jvm.h"
#include "platform/host_link.h"
#include "platform/test_support.h"

namespace {

using Lines = std::vector<std::string>;

// The bridge member is built with the fixture object, so before SetUp runs. The VM and its link
// must exist by then, which the global test environment in jvm.cpp sees to.
class HostMethodsTest : public ::testing::Test {
 protected:
  // ResetHost also empties the log, so lines left by earlier work in the same VM cannot be taken
  // for this test's calls. The ASSERT ends the test before its body runs when no link is
  // installed, since the bridge would have no host to call.
  void SetUp() override {
    jvm::ResetHost();
    ASSERT_NE(GetProcessHostLink(), nullptr);
  }
  // The host's answers and throwIn are static Java fields in the one shared VM and outlive the
  // fixture; without this reset they would carry over into the next test.
  void TearDown() override { jvm::ResetHost(); }

  // Made after the VM: starts with the process's JNI link, as the
  // application does on a phone.
  test::Released<test::PlainBridge> bridge{new test::PlainBridge()};
};

// The jvm helpers take dotted names, while the log lines carry only the simple class name, as in
// "EngineActive.HideAd()".
constexpr const char* kEA = "com.engine.EngineActive";
constexpr const char* kFB = "com.engine.FacebookActivity";

// Compares the two pointers, so a bridge holding some other link fails even if that link worked
// the same way.
TEST_F(HostMethodsTest, TheBridgeStartsWithTheProcessLink) {
  EXPECT_EQ(bridge->GetHostLink(), GetProcessHostLink());
}

// Runs each operation on the one shared bridge and compares the whole log with the expected lines.
// An extra call, a missing one or two calls in the wrong order all fail.
TEST_F(HostMethodsTest, OperationsWithoutAnAnswerCallTheirHostMethods) {
  struct Case {
    const char* what;
    std::function<void(test::PlainBridge&)> call;
    // Full log lines in call order. An empty list means that the operation must not reach the host
    // at all.
    Lines expected;
  };
  // A line shows the arguments as Java received them: texts in quotes, a null bare.
  // OrraShowAdBanner logs ShowAd first, then TopAd for true or BottomAd for false. ShareApp passes
  // a single null on, but with three nulls it makes no call. SetTimeAlarm gets 3 and -4, so that
  // swapped arguments or a lost sign would change the line.
  const Case cases[] = {
      {"OrraHideAdBanner", [](auto& b) { b.OrraHideAdBanner(); },
       {"EngineActive.HideAd()", "EngineActive.BottomAd()"}},
      {"OrraShowAdBanner(true)", [](auto& b) { b.OrraShowAdBanner(true); },
       {"EngineActive.ShowAd()", "EngineActive.TopAd()"}},
      {"OrraShowAdBanner(false)", [](auto& b) { b.OrraShowAdBanner(false); },
       {"EngineActive.ShowAd()", "EngineActive.BottomAd()"}},
      {"OrraShowMoreGame", [](auto& b) { b.OrraShowMoreGame(); }, {"EngineActive.ShowMoreGames()"}},
      {"OrraShowVideoAD", [](auto& b) { b.OrraShowVideoAD(); }, {"EngineActive.ShowVideoAD()"}},
      {"ShareApp with a null text", [](auto& b) { b.ShareApp("a", nullptr, "c"); },
       {"EngineActive.ShareApp(\"a\",null,\"c\")"}},
      {"ShareApp with three nulls", [](auto& b) { b.ShareApp(nullptr, nullptr, nullptr); }, {}},
      {"OrraShareAppFixTool", [](auto& b) { b.OrraShareAppFixTool("line"); },
       {"EngineActive.ShareAppFixTool(\"line\")"}},
      {"OrraShowFullScreenAD(true)", [](auto& b) { b.OrraShowFullScreenAD(true); },
       {"EngineActive.ShowFullSceneAd()"}},
      {"OrraShowQuitAD", [](auto& b) { b.OrraShowQuitAD(); }, {"EngineActive.ShowQuitAd()"}},
      {"OrraShowTips", [](auto& b) { b.OrraShowTips("well done"); },
       {"EngineActive.ShowTips(\"well done\")"}},
      {"OrraShowUrl", [](auto& b) { b.OrraShowUrl("https://example.org/p?q=1"); },
       {"EngineActive.ShowLink(\"https://example.org/p?q=1\")"}},
      {"ClickTulmoAd", [](auto& b) { b.ClickTulmoAd(4); }, {"Ad.ClickJniAd(4)"}},
      {"PostTulmoAdShowGoogleAnyMsg", [](auto& b) { b.PostTulmoAdShowGoogleAnyMsg(5); },
       {"Ad.PostJniAdShowMsg(5)"}},
      {"OpenTwitterUrl", [](auto& b) { b.OpenTwitterUrl(); }, {"TulmoKernel.OpenSNSUrl(0)"}},
      {"OpenFacebookUrl", [](auto& b) { b.OpenFacebookUrl(); }, {"TulmoKernel.OpenSNSUrl(1)"}},
      {"OpenGooglePlusUrl", [](auto& b) { b.OpenGooglePlusUrl(); }, {"TulmoKernel.OpenSNSUrl(2)"}},
      {"SetTimeAlarm", [](auto& b) { b.SetTimeAlarm(3, -4); }, {"EngineActive.SetAlarmTime(3,-4)"}},
      {"LoginGoogle", [](auto& b) { b.LoginGoogle(); }, {"EngineActive.LoginGoogle()"}},
      {"ReportScore", [](auto& b) { b.ReportScore("board", 99); },
       {"EngineActive.SubmitScore(\"board\",99)"}},
      {"ShowLeaderboard", [](auto& b) { b.ShowLeaderboard("board"); },
       {"EngineActive.ShowLeaderboard(\"board\")"}},
      {"ShowAchievement", [](auto& b) { b.ShowAchievement(); }, {"EngineActive.ShowAchievement()"}},
      {"UnLockAchievement", [](auto& b) { b.UnLockAchievement("first"); },
       {"EngineActive.UnLockAchievement(\"first\")"}},
      {"IncrementAchievement", [](auto& b) { b.IncrementAchievement("many", 3); },
       {"EngineActive.IncrementAchievement(\"many\",3)"}},
      {"OrraFacebookShowLogin", [](auto& b) { b.OrraFacebookShowLogin(); }, {"EngineActive.C2JFBLogin()"}},
      {"OrraFacebookShowLogout", [](auto& b) { b.OrraFacebookShowLogout(); },
       {"EngineActive.C2JFBLogout()"}},
      {"OrraFacebookShare", [](auto& b) { b.OrraFacebookShare(); },
       {"FacebookActivity.C2JFacebookShared()"}},
      {"OrraFacebookReportScore", [](auto& b) { b.OrraFacebookReportScore("120"); },
       {"FacebookActivity.C2JFacebookReportScore(\"120\")"}},
      {"OrraFacebookInviteFriends", [](auto& b) { b.OrraFacebookInviteFriends(); },
       {"FacebookActivity.C2JFacebookInviteFirends()"}},
      {"SendGoogleAnyMsg", [](auto& b) { b.SendGoogleAnyMsg("level 3"); },
       {"EngineActive.SendGoogleAnyMsg(\"level 3\")"}},
      {"IsCN asks nobody", [](auto& b) { EXPECT_FALSE(b.IsCN()); }, {}},
      {"OrraRateApp asks nobody", [](auto& b) { b.OrraRateApp(); }, {}},
      {"OrraGameCenterAuthenticateLocalUser asks nobody",
       [](auto& b) { b.OrraGameCenterAuthenticateLocalUser(); }, {}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message. The checks are EXPECTs, so one failing case does not
    // keep the later ones from running.
    SCOPED_TRACE(c.what);
    c.call(*bridge);
    // Taking the log empties it, which is what keeps the lines of one case out of the next.
    EXPECT_EQ(jvm::TakeLog(), c.expected);
  }
}

// Each case plants an answer in the host's static fields, asks through the bridge and checks both
// the returned value and the single host call behind it.
TEST_F(HostMethodsTest, OperationsWithAnAnswerReturnTheHostsAnswer) {
  // Each answer differs from the operation's default, so a call that did not
  // reach the host shows.
  struct Case {
    const char* what;
    // Runs just before the question. Fields are not reset between cases, so a case has to set what
    // it depends on: friendIds holds "1" and "2" for the count, then "10" and "11" for the lookup
    // by index.
    std::function<void()> setUp;
    // Turns the answer into text, so that numbers, flags and strings fit into one table.
    std::function<std::string(test::PlainBridge&)> ask;
    std::string answer;
    Lines expected;
  };
  // The rows capture these two helpers by reference, so both must be declared before the table and
  // live as long as it does.
  auto text = [](std::string s) { return s; };
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  // GetMoreGamesVersion gets 5 * 2^32 + 7 = 21474836487 and must return 7. The time rows drop the
  // last three digits without rounding: "123456789" gives 123456, and "1700000000999" gives
  // 1700000000, not 1700000001. IsVideoADAvailable is tested with false because its fallback is
  // true. Friend lookups with index 1 expect the second element, which shows that the index
  // reaches the host.
  const Case cases[] = {
      {"GetMoreGamesVersion keeps the low 32 bits",
       [] { jvm::SetLong(kEA, "moreGamesVersion", (int64_t{5} << 32) + 7); },
       [](auto& b) { return std::to_string(b.GetMoreGamesVersion()); }, "7",
       {"EngineActive.GetMoreGamesVersion()"}},
      {"IsVideoADAvailable", [] { jvm::SetBool(kEA, "videoReady", false); },
       [&](auto& b) { return flag(b.IsVideoADAvailable()); }, "false", {"EngineActive.IsVideoADReady()"}},
      {"OrraHasShareTool", [] { jvm::SetBool(kEA, "shareTool", true); },
       [&](auto& b) { return flag(b.OrraHasShareTool("line")); }, "true",
       {"EngineActive.hasShareTool(\"line\")"}},
      {"OrraFullSceneAdShowTimes", [] { jvm::SetInt(kEA, "fullSceneAdShowTimes", 6); },
       [](auto& b) { return std::to_string(b.OrraFullSceneAdShowTimes()); }, "6",
       {"EngineActive.FullSceneAdShowTimes()"}},
      {"GetDeviceLanguage", [] { jvm::SetString(kEA, "language", "fr"); },
       [&](auto& b) { return text(b.GetDeviceLanguage()); }, "fr", {"EngineActive.getCurrentLanguage()"}},
      {"GetPublishPlatform", [] { jvm::SetString(kEA, "publishPlatform", "store-7"); },
       [&](auto& b) { return text(b.GetPublishPlatform()); }, "store-7",
       {"EngineActive.GetPublishPlatform()"}},
      {"HasApp", [] { jvm::SetStrings("com.engine.TulmoKernel", "installedApps", {"com.a", "com.b"}); },
       [&](auto& b) { return flag(b.HasApp("com.b")); }, "true", {"TulmoKernel.HasApp(\"com.b\")"}},
      {"IsLoginGoogle", [] { jvm::SetBool(kEA, "loginGoogle", true); },
       [&](auto& b) { return flag(b.IsLoginGoogle()); }, "true", {"EngineActive.IsLoginGoogle()"}},
      {"GooglePlayServicesIsEnable", [] { jvm::SetBool(kEA, "playServices", true); },
       [&](auto& b) { return flag(b.GooglePlayServicesIsEnable()); }, "true",
       {"EngineActive.GooglePlayServicesIsEnable()"}},
      {"OrraFacebookIsLogin", [] { jvm::SetBool(kFB, "loggedIn", true); },
       [&](auto& b) { return flag(b.OrraFacebookIsLogin()); }, "true",
       {"FacebookActivity.C2JFacebookIsLogin()"}},
      {"OrraFacebookGetInstallFriendsAmount", [] { jvm::SetStrings(kFB, "friendIds", {"1", "2"}); },
       [](auto& b) { return std::to_string(b.OrraFacebookGetInstallFriendsAmount()); }, "2",
       {"FacebookActivity.C2JFacebookGetInstallFriendsAmount()"}},
      {"OrraFacebookGetInstallFriendID", [] { jvm::SetStrings(kFB, "friendIds", {"10", "11"}); },
       [&](auto& b) { return text(b.OrraFacebookGetInstallFriendID(1)); }, "11",
       {"FacebookActivity.C2JFacebookGetInstallFriendID(1)"}},
      {"OrraFacebookGetInstallFriendName", [] { jvm::SetStrings(kFB, "friendNames", {"Ann", "Bo"}); },
       [&](auto& b) { return text(b.OrraFacebookGetInstallFriendName(1)); }, "Bo",
       {"FacebookActivity.C2JFacebookGetInstallFriendName(1)"}},
      {"OrraFacebookGetInstallFriendFaceUrl", [] { jvm::SetStrings(kFB, "friendFaceUrls", {"u0"}); },
       [&](auto& b) { return text(b.OrraFacebookGetInstallFriendFaceUrl(0)); }, "u0",
       {"FacebookActivity.C2JFacebookGetInstallFriendFaceUrl(0)"}},
      {"OrraFacebookGetInstallFriendScore", [] { jvm::SetStrings(kFB, "friendScores", {"1", "250"}); },
       [&](auto& b) { return text(b.OrraFacebookGetInstallFriendScore(1)); }, "250",
       {"FacebookActivity.C2JFacebookGetInstallFriendScore(1)"}},
      {"OrraFacebookGetMyName", [] { jvm::SetString(kFB, "myName", "Me"); },
       [&](auto& b) { return text(b.OrraFacebookGetMyName()); }, "Me",
       {"FacebookActivity.C2JFacebookGetMyName()"}},
      {"OrraFacebookGetMyFaceUrl", [] { jvm::SetString(kFB, "myFaceUrl", "https://pic/me"); },
       [&](auto& b) { return text(b.OrraFacebookGetMyFaceUrl()); }, "https://pic/me",
       {"FacebookActivity.C2JFacebookGetMyFaceUrl()"}},
      {"OrraFacebookGetMyScore", [] { jvm::SetString(kFB, "myScore", "4321"); },
       [&](auto& b) { return text(b.OrraFacebookGetMyScore()); }, "4321",
       {"FacebookActivity.C2JFaebookGetMyScore()"}},
      {"PlatformGetMachineRealTime", [] { jvm::SetString(kEA, "elapsedRealtime", "123456789"); },
       [](auto& b) { return std::to_string(b.PlatformGetMachineRealTime()); }, "123456",
       {"EngineActive.getElapsedRealtime()"}},
      {"PlatformGetNetworkTime, thirteen digits",
       [] { jvm::SetString(kEA, "networkTime", "1700000000999"); },
       [](auto& b) { return std::to_string(b.PlatformGetNetworkTime()); }, "1700000000",
       {"EngineActive.getCurrentNetworkTime()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected lines name only the question itself, so planting a field must not add a line to
    // the log.
    c.setUp();
    // The question has to come before TakeLog, which would otherwise return the log without its
    // line.
    EXPECT_EQ(c.ask(*bridge), c.answer);
    EXPECT_EQ(jvm::TakeLog(), c.expected);
  }
}

// Makes one host method throw at a time and checks three things: the caller gets the fallback, no
// Java exception stays pending, and the method was entered exactly once.
TEST_F(HostMethodsTest, AHostMethodThatThrowsCountsAsMissing) {
  struct Case {
    // Written as class and method without parentheses, the form in which throwIn names the method
    // that is to throw.
    const char* thrower;
    std::function<std::string(test::PlainBridge&)> ask;
    // What the bridge returns when the host gives no answer. OrraShowTips returns nothing, so its
    // row yields a fixed "-" and only the exception and log checks count there.
    std::string fallback;
  };
  const Case cases[] = {
      {"EngineActive.IsVideoADReady",
       [](auto& b) { return std::string(b.IsVideoADAvailable() ? "true" : "false"); }, "true"},
      {"EngineActive.getCurrentLanguage", [](auto& b) { return b.GetDeviceLanguage(); }, "en"},
      {"EngineActive.GetMoreGamesVersion", [](auto& b) { return std::to_string(b.GetMoreGamesVersion()); },
       "0"},
      {"EngineActive.getElapsedRealtime",
       [](auto& b) { return std::to_string(b.PlatformGetMachineRealTime()); }, "0"},
      {"EngineActive.ShowTips", [](auto& b) { b.OrraShowTips("x"); return std::string("-"); }, "-"},
  };
  // The planted answers differ from the fallbacks, so an answer that got through would show: false
  // against "true", "fr" against "en", 9 against "0", and "5000", which would come back as 5,
  // against "0".
  jvm::SetBool(kEA, "videoReady", false);
  jvm::SetString(kEA, "language", "fr");
  jvm::SetLong(kEA, "moreGamesVersion", 9);
  jvm::SetString(kEA, "elapsedRealtime", "5000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thrower);
    // Replaces the previous thrower, so only the method of this case throws.
    jvm::SetString("pocket.test.HostLog", "throwIn", c.thrower);
    EXPECT_EQ(c.ask(*bridge), c.fallback);
    // Must come before TakeLog, whose own exception check would report and clear a pending
    // exception, and so hide where it came from.
    EXPECT_FALSE(jvm::Env()->ExceptionCheck()) << "the host's exception was left pending";
    // The host writes its line even when the method throws, so one line means the call arrived and
    // was not repeated after the failure.
    EXPECT_EQ(jvm::TakeLog().size(), 1u) << "the method was called once";
  }
  // With no method set to throw, the same bridge must return the "fr" planted before the loop: an
  // earlier failure must not make it give up on the method.
  jvm::SetString("pocket.test.HostLog", "throwIn", "");
  EXPECT_EQ(bridge->GetDeviceLanguage(), "fr") << "the next call is answered again";
}

}  // namespace
