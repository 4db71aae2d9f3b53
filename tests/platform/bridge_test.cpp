/*
 * Checks the platform bridge without a host, with a host that knows no method, and with a host
 * that gives scripted answers. One table of operations drives the first two checks: each row runs
 * an operation, turns its result into text and lists the host calls it should make. A second table
 * scripts one answer per row and checks what the bridge makes of it. The remaining tests cover the
 * Weibo page, the gMain pointer and host signatures. Each row gets a new bridge, because a bridge
 * can keep state between calls and registers itself in gMain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform_bridge.h"
#include "platform/scripted_host.h"
#include "platform/test_support.h"

namespace {

// One call to the host, either expected by a row or copied from the scripted host's log. Class,
// method, signature and arguments all count when the two are compared.
struct HostCall {
  std::string className;
  std::string method;
  std::string signature;
  // In the order of the signature. The element type matters as well as the value, so integers in
  // the tables are written as int32_t.
  std::vector<HostArg> args;
};

// Gives each kind of argument its own look, so that comparing text also compares types: the
// int32_t 4 shows as 4, the int64_t as 4L and the string as "4".
std::string Show(const HostArg& arg) {
  // The case numbers are positions in the HostArg variant. If its alternatives were reordered,
  // std::get would throw here, so the two must be changed together.
  switch (arg.index()) {
    case 0: return std::get<bool>(arg) ? "true" : "false";
    case 1: return std::to_string(std::get<int32_t>(arg));
    case 2: return std::to_string(std::get<int64_t>(arg)) + "L";
    // The quotes keep an empty string apart from a null one, which is printed as null. The
    // ShareApp rows depend on that difference.
    case 3: return "\"" + std::get<std::string>(arg) + "\"";
    default: return "null";
  }
}

// Writes one line per call, for example a class name followed by .SetAlarmTime (II)V(3, 4). A
// failed comparison then shows both call lists in full, and a call too many, too few or out of
// order changes the text.
std::string Show(const std::vector<HostCall>& calls) {
  std::string out;
  for (const HostCall& c : calls) {
    out += c.className + "." + c.method + " " + c.signature + "(";
    // The separator goes before each argument but the first, so a call without arguments ends in
    // an empty pair of brackets.
    for (size_t i = 0; i < c.args.size(); ++i) out += (i ? ", " : "") + Show(c.args[i]);
    out += ")\n";
  }
  return out;
}

std::string B(bool v) { return v ? "true" : "false"; }
// Quotes a string result so that an empty one appears as a pair of quotes and cannot be confused
// with the "-" of an operation without a result.
std::string Q(const std::string& s) { return "\"" + s + "\""; }

// Short names for the host's class names, so that the rows below stay readable.
const char* EA = kHostEngineActive;
const char* FB = kHostFacebookActivity;
const char* TK = kHostTulmoKernel;
const char* AD = kHostTulmoAd;
// JNI notation: the argument types stand in brackets and the result type follows. This one takes
// nothing and returns a string; the next takes an int.
const char* kText = "()Ljava/lang/String;";
const char* kIntText = "(I)Ljava/lang/String;";

// Runs one operation; the result as text ("-" for operations without one).
using Operation = std::function<std::string(IPlatformBridge&)>;

// One row of the shared table. Both tests that use it expect the same fallback, so a row states
// that having no host and having a host without the method look alike to the caller.
struct BridgeCase {
  const char* name;
  Operation run;
  // Not always zero or false: the video and full-screen checks fall back to true, and the device
  // language to "en".
  std::string fallback;          // the result when the host has no method
  // An empty list means the operation must not reach the host at all. ShareApp shows the boundary:
  // with one text present the missing ones are sent as null, but with all three missing no call is
  // made.
  std::vector<HostCall> asked;   // what it asks the host for, in order
};

// Builds the table anew on each call. A bridge operation added here is covered by both the
// fallback test and the call test without further code.
std::vector<BridgeCase> Cases() {
  // Adapts an operation without a result to the Operation type by returning "-" after running it,
  // so the tests can treat all rows alike.
  auto voidOp = [](std::function<void(IPlatformBridge&)> f) {
    // Captures f by value, because the returned function is stored in the table and outlives this
    // call.
    return [f](IPlatformBridge& b) { f(b); return std::string("-"); };
  };
  // Method names are matched letter for letter, so spellings such as C2JFaebookGetMyScore and
  // C2JFacebookInviteFirends must stay as they are. The order of calls counts too: the optional
  // full-screen ad first asks for the counter, which falls back to 0, and then shows the ad, while
  // the forced one shows it without asking. GetNetworkTime asks for the network time before the
  // elapsed time.
  return {
      {"OrraHideAdBanner", voidOp([](IPlatformBridge& b) { b.OrraHideAdBanner(); }), "-",
       {{EA, "HideAd", "()V", {}}, {EA, "BottomAd", "()V", {}}}},
      {"OrraShowAdBanner(top)", voidOp([](IPlatformBridge& b) { b.OrraShowAdBanner(true); }), "-",
       {{EA, "ShowAd", "()V", {}}, {EA, "TopAd", "()V", {}}}},
      {"OrraShowAdBanner(bottom)", voidOp([](IPlatformBridge& b) { b.OrraShowAdBanner(false); }), "-",
       {{EA, "ShowAd", "()V", {}}, {EA, "BottomAd", "()V", {}}}},
      {"OrraShowMoreGame", voidOp([](IPlatformBridge& b) { b.OrraShowMoreGame(); }), "-",
       {{EA, "ShowMoreGames", "()V", {}}}},
      {"GetMoreGamesVersion", [](IPlatformBridge& b) { return std::to_string(b.GetMoreGamesVersion()); },
       "0", {{EA, "GetMoreGamesVersion", "()J", {}}}},
      {"OrraShowVideoAD", voidOp([](IPlatformBridge& b) { b.OrraShowVideoAD(); }), "-",
       {{EA, "ShowVideoAD", "()V", {}}}},
      {"IsVideoADAvailable", [](IPlatformBridge& b) { return B(b.IsVideoADAvailable()); }, "true",
       {{EA, "IsVideoADReady", "()Z", {}}}},
      {"OnVideoADCompleted", voidOp([](IPlatformBridge& b) { b.OnVideoADCompleted(); }), "-", {}},
      {"ShareApp", voidOp([](IPlatformBridge& b) { b.ShareApp("", "msg", "link"); }), "-",
       {{EA, "ShareApp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {std::string(""), std::string("msg"), std::string("link")}}}},
      {"ShareApp with one null text", voidOp([](IPlatformBridge& b) { b.ShareApp(nullptr, "m", nullptr); }),
       "-",
       {{EA, "ShareApp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {HostNullString{}, std::string("m"), HostNullString{}}}}},
      {"ShareApp with three null texts", voidOp([](IPlatformBridge& b) { b.ShareApp(nullptr, nullptr, nullptr); }),
       "-", {}},
      {"OrraHasShareTool", [](IPlatformBridge& b) { return B(b.OrraHasShareTool("mail")); }, "false",
       {{EA, "hasShareTool", "(Ljava/lang/String;)Z", {std::string("mail")}}}},
      {"OrraShareAppFixTool", voidOp([](IPlatformBridge& b) { b.OrraShareAppFixTool("mail"); }), "-",
       {{EA, "ShareAppFixTool", "(Ljava/lang/String;)V", {std::string("mail")}}}},
      {"OrraShowFullScreenAD(force)", voidOp([](IPlatformBridge& b) { b.OrraShowFullScreenAD(true); }), "-",
       {{EA, "ShowFullSceneAd", "()V", {}}}},
      {"OrraShowFullScreenAD(optional)", voidOp([](IPlatformBridge& b) { b.OrraShowFullScreenAD(false); }),
       "-", {{EA, "FullSceneAdShowTimes", "()I", {}}, {EA, "ShowFullSceneAd", "()V", {}}}},
      {"OrraFullSceneAdShowTimes", [](IPlatformBridge& b) { return std::to_string(b.OrraFullSceneAdShowTimes()); },
       "0", {{EA, "FullSceneAdShowTimes", "()I", {}}}},
      {"OrraShowQuitAD", voidOp([](IPlatformBridge& b) { b.OrraShowQuitAD(); }), "-",
       {{EA, "ShowQuitAd", "()V", {}}}},
      {"GetDeviceLanguage", [](IPlatformBridge& b) { return Q(b.GetDeviceLanguage()); }, Q("en"),
       {{EA, "getCurrentLanguage", kText, {}}}},
      {"IsCN", [](IPlatformBridge& b) { return B(b.IsCN()); }, "false", {}},
      {"OrraShowTips", voidOp([](IPlatformBridge& b) { b.OrraShowTips("tip"); }), "-",
       {{EA, "ShowTips", "(Ljava/lang/String;)V", {std::string("tip")}}}},
      {"GetPublishPlatform", [](IPlatformBridge& b) { return Q(b.GetPublishPlatform()); }, Q(""),
       {{EA, "GetPublishPlatform", kText, {}}}},
      {"OrraRateApp", voidOp([](IPlatformBridge& b) { b.OrraRateApp(); }), "-", {}},
      {"OrraShowUrl", voidOp([](IPlatformBridge& b) { b.OrraShowUrl("https://example.org/"); }), "-",
       {{EA, "ShowLink", "(Ljava/lang/String;)V", {std::string("https://example.org/")}}}},
      {"CanShowFullScreenAD", [](IPlatformBridge& b) { return B(b.CanShowFullScreenAD()); }, "true",
       {{EA, "FullSceneAdShowTimes", "()I", {}}}},
      {"GetTulmoAd",
       [](IPlatformBridge& b) {
         // The outputs start with values the bridge would not choose by itself. If it finds no ad
         // it must leave them alone, and the result then reads "false -7ipt".
         int32_t id = -7;
         std::string image = "i", package = "p", text = "t";
         bool got = b.GetTulmoAd(id, image, package, text);
         // Joins the outputs without separators, since each has a marker of its own and any change
         // shows up in the text.
         return B(got) + " " + std::to_string(id) + image + package + text;
       },
       "false -7ipt",
       // With no entry delivered every id but 0 is asked for, and asked again next time.
       [] {
         // This lambda is called on the spot, because a loop cannot stand inside the table's
         // initialiser. It lists SetJniAd for ids 1 to 9 in rising order.
         std::vector<HostCall> asked;
         for (int32_t id = 1; id <= 9; ++id) asked.push_back({AD, "SetJniAd", "(I)V", {id}});
         return asked;
       }()},
      {"ClickTulmoAd", voidOp([](IPlatformBridge& b) { b.ClickTulmoAd(4); }), "-",
       {{AD, "ClickJniAd", "(I)V", {int32_t{4}}}}},
      {"PostTulmoAdShowGoogleAnyMsg", voidOp([](IPlatformBridge& b) { b.PostTulmoAdShowGoogleAnyMsg(5); }),
       "-", {{AD, "PostJniAdShowMsg", "(I)V", {int32_t{5}}}}},
      {"HasApp", [](IPlatformBridge& b) { return B(b.HasApp("com.example.app")); }, "false",
       {{TK, "HasApp", "(Ljava/lang/String;)Z", {std::string("com.example.app")}}}},
      {"OpenTwitterUrl", voidOp([](IPlatformBridge& b) { b.OpenTwitterUrl(); }), "-",
       {{TK, "OpenSNSUrl", "(I)V", {int32_t{0}}}}},
      {"OpenFacebookUrl", voidOp([](IPlatformBridge& b) { b.OpenFacebookUrl(); }), "-",
       {{TK, "OpenSNSUrl", "(I)V", {int32_t{1}}}}},
      {"OpenGooglePlusUrl", voidOp([](IPlatformBridge& b) { b.OpenGooglePlusUrl(); }), "-",
       {{TK, "OpenSNSUrl", "(I)V", {int32_t{2}}}}},
      {"SetTimeAlarm", voidOp([](IPlatformBridge& b) { b.SetTimeAlarm(3, 4); }), "-",
       {{EA, "SetAlarmTime", "(II)V", {int32_t{3}, int32_t{4}}}}},
      {"OrraGameCenterAuthenticateLocalUser",
       voidOp([](IPlatformBridge& b) { b.OrraGameCenterAuthenticateLocalUser(); }), "-", {}},
      {"IsLoginGoogle", [](IPlatformBridge& b) { return B(b.IsLoginGoogle()); }, "false",
       {{EA, "IsLoginGoogle", "()Z", {}}}},
      {"GooglePlayServicesIsEnable", [](IPlatformBridge& b) { return B(b.GooglePlayServicesIsEnable()); },
       "false", {{EA, "GooglePlayServicesIsEnable", "()Z", {}}}},
      {"LoginGoogle", voidOp([](IPlatformBridge& b) { b.LoginGoogle(); }), "-",
       {{EA, "LoginGoogle", "()V", {}}}},
      {"ReportScore", voidOp([](IPlatformBridge& b) { b.ReportScore("board", 77); }), "-",
       {{EA, "SubmitScore", "(Ljava/lang/String;I)V", {std::string("board"), int32_t{77}}}}},
      {"ShowLeaderboard", voidOp([](IPlatformBridge& b) { b.ShowLeaderboard("board"); }), "-",
       {{EA, "ShowLeaderboard", "(Ljava/lang/String;)V", {std::string("board")}}}},
      {"ShowAchievement", voidOp([](IPlatformBridge& b) { b.ShowAchievement(); }), "-",
       {{EA, "ShowAchievement", "()V", {}}}},
      {"UnLockAchievement", voidOp([](IPlatformBridge& b) { b.UnLockAchievement("ach"); }), "-",
       {{EA, "UnLockAchievement", "(Ljava/lang/String;)V", {std::string("ach")}}}},
      {"IncrementAchievement", voidOp([](IPlatformBridge& b) { b.IncrementAchievement("ach", 2); }), "-",
       {{EA, "IncrementAchievement", "(Ljava/lang/String;I)V", {std::string("ach"), int32_t{2}}}}},
      {"OrraFacebookShowLogin", voidOp([](IPlatformBridge& b) { b.OrraFacebookShowLogin(); }), "-",
       {{EA, "C2JFBLogin", "()V", {}}}},
      {"OrraFacebookShowLogout", voidOp([](IPlatformBridge& b) { b.OrraFacebookShowLogout(); }), "-",
       {{EA, "C2JFBLogout", "()V", {}}}},
      {"OrraFacebookIsLogin", [](IPlatformBridge& b) { return B(b.OrraFacebookIsLogin()); }, "false",
       {{FB, "C2JFacebookIsLogin", "()Z", {}}}},
      {"OrraFacebookShare", voidOp([](IPlatformBridge& b) { b.OrraFacebookShare(); }), "-",
       {{FB, "C2JFacebookShared", "()V", {}}}},
      {"OrraFacebookReportScore", voidOp([](IPlatformBridge& b) { b.OrraFacebookReportScore("12"); }), "-",
       {{FB, "C2JFacebookReportScore", "(Ljava/lang/String;)V", {std::string("12")}}}},
      {"OrraFacebookInviteFriends", voidOp([](IPlatformBridge& b) { b.OrraFacebookInviteFriends(); }), "-",
       {{FB, "C2JFacebookInviteFirends", "()V", {}}}},
      {"OrraFacebookGetInstallFriendsAmount",
       [](IPlatformBridge& b) { return std::to_string(b.OrraFacebookGetInstallFriendsAmount()); }, "0",
       {{FB, "C2JFacebookGetInstallFriendsAmount", "()I", {}}}},
      {"OrraFacebookGetInstallFriendID", [](IPlatformBridge& b) { return Q(b.OrraFacebookGetInstallFriendID(3)); },
       Q(""), {{FB, "C2JFacebookGetInstallFriendID", kIntText, {int32_t{3}}}}},
      {"OrraFacebookGetInstallFriendName",
       [](IPlatformBridge& b) { return Q(b.OrraFacebookGetInstallFriendName(3)); }, Q(""),
       {{FB, "C2JFacebookGetInstallFriendName", kIntText, {int32_t{3}}}}},
      {"OrraFacebookGetInstallFriendFaceUrl",
       [](IPlatformBridge& b) { return Q(b.OrraFacebookGetInstallFriendFaceUrl(3)); }, Q(""),
       {{FB, "C2JFacebookGetInstallFriendFaceUrl", kIntText, {int32_t{3}}}}},
      {"OrraFacebookGetInstallFriendScore",
       [](IPlatformBridge& b) { return Q(b.OrraFacebookGetInstallFriendScore(3)); }, Q(""),
       {{FB, "C2JFacebookGetInstallFriendScore", kIntText, {int32_t{3}}}}},
      {"OrraFacebookGetMyName", [](IPlatformBridge& b) { return Q(b.OrraFacebookGetMyName()); }, Q(""),
       {{FB, "C2JFacebookGetMyName", kText, {}}}},
      {"OrraFacebookGetMyFaceUrl", [](IPlatformBridge& b) { return Q(b.OrraFacebookGetMyFaceUrl()); }, Q(""),
       {{FB, "C2JFacebookGetMyFaceUrl", kText, {}}}},
      {"OrraFacebookGetMyScore", [](IPlatformBridge& b) { return Q(b.OrraFacebookGetMyScore()); }, Q(""),
       {{FB, "C2JFaebookGetMyScore", kText, {}}}},
      {"IsFacebookCanInvite", [](IPlatformBridge& b) { return B(b.IsFacebookCanInvite()); }, "false",
       {{FB, "C2JFacebookIsLogin", "()Z", {}}}},
      {"OnFacebookFetchSuccess (default)",
       [](IPlatformBridge& b) {
         // Uses the bridge's own handler. It asks for name, face address and score before the
         // number of friends, in the order listed below.
         b.OnFacebookFetchSuccess();
         // The host reports no friends here, yet the expected size is 1, so the list holds an
         // entry beyond the counted friends.
         return std::to_string(b.GetInstallFriends().size());
       },
       "1",
       {{FB, "C2JFacebookGetMyName", kText, {}},
        {FB, "C2JFacebookGetMyFaceUrl", kText, {}},
        {FB, "C2JFaebookGetMyScore", kText, {}},
        {FB, "C2JFacebookGetInstallFriendsAmount", "()I", {}}}},
      {"OnFacebookInviteSuccess", voidOp([](IPlatformBridge& b) { b.OnFacebookInviteSuccess(3); }), "-", {}},
      {"OnFacebookSharedSuccess", voidOp([](IPlatformBridge& b) { b.OnFacebookSharedSuccess(); }), "-", {}},
      {"OnGameStatusLogin", voidOp([](IPlatformBridge& b) { b.OnGameStatusLogin(); }), "-",
       {{EA, "FullSceneAdShowTimes", "()I", {}},
        {EA, "FullSceneAdShowTimes", "()I", {}},
        {EA, "ShowFullSceneAd", "()V", {}},
        {EA, "HideAd", "()V", {}},
        {EA, "BottomAd", "()V", {}}}},
      {"OnGameStatusOver", voidOp([](IPlatformBridge& b) { b.OnGameStatusOver(); }), "-",
       {{EA, "FullSceneAdShowTimes", "()I", {}},
        {EA, "FullSceneAdShowTimes", "()I", {}},
        {EA, "ShowFullSceneAd", "()V", {}},
        {EA, "HideAd", "()V", {}},
        {EA, "BottomAd", "()V", {}}}},
      {"OnGameStatusPause", voidOp([](IPlatformBridge& b) { b.OnGameStatusPause(); }), "-",
       {{EA, "ShowFullSceneAd", "()V", {}}, {EA, "HideAd", "()V", {}}, {EA, "BottomAd", "()V", {}}}},
      {"SaveFBScore", voidOp([](IPlatformBridge& b) { b.SaveFBScore(); }), "-", {}},
      {"GetBestScoreFromFBScoreString",
       [](IPlatformBridge& b) {
         // Three inputs in one row: a number, an empty text and a null pointer. The last two must
         // both give 0, and the null must not be dereferenced.
         return std::to_string(b.GetBestScoreFromFBScoreString("120")) + "," +
                std::to_string(b.GetBestScoreFromFBScoreString("")) + "," +
                std::to_string(b.GetBestScoreFromFBScoreString(nullptr));
       },
       "120,0,0", {}},
      {"ActiveFacebookLogin(force)", voidOp([](IPlatformBridge& b) { b.ActiveFacebookLogin(true); }), "-",
       {{FB, "C2JFacebookIsLogin", "()Z", {}}, {EA, "C2JFBLogin", "()V", {}}}},
      {"GetInstallFriendByIdx", [](IPlatformBridge& b) { return B(b.GetInstallFriendByIdx(0) != nullptr); },
       "false", {{FB, "C2JFacebookIsLogin", "()Z", {}}}},
      {"PlatformGetMachineRealTime", [](IPlatformBridge& b) { return std::to_string(b.PlatformGetMachineRealTime()); },
       "0", {{EA, "getElapsedRealtime", kText, {}}}},
      {"PlatformGetNetworkTime", [](IPlatformBridge& b) { return std::to_string(b.PlatformGetNetworkTime()); },
       "0", {{EA, "getCurrentNetworkTime", kText, {}}}},
      {"GetMachineTime", [](IPlatformBridge& b) { return std::to_string(b.GetMachineTime()); }, "0",
       {{EA, "getElapsedRealtime", kText, {}}}},
      {"GetNetworkTime", [](IPlatformBridge& b) { return std::to_string(b.GetNetworkTime()); }, "0",
       {{EA, "getCurrentNetworkTime", kText, {}}, {EA, "getElapsedRealtime", kText, {}}}},
      {"StartupGetNetwrokTime", voidOp([](IPlatformBridge& b) { b.StartupGetNetwrokTime(); }), "-", {}},
      {"SendGoogleAnyMsg", voidOp([](IPlatformBridge& b) { b.SendGoogleAnyMsg("hello"); }), "-",
       {{EA, "SendGoogleAnyMsg", "(Ljava/lang/String;)V", {std::string("hello")}}}},
  };
}

// SetHostLink() is not called, so each operation must cope with having no link and still give its
// documented default.
TEST(BridgeTest, EveryOperationFallsBackWithoutAHost) {
  for (const BridgeCase& c : Cases()) {
    // Made inside the loop so that friend lists, ad entries or login state from one row cannot
    // change the result of the next.
    test::Released<test::PlainBridge> bridge(new test::PlainBridge());
    EXPECT_EQ(c.run(*bridge), c.fallback) << c.name << " with no host link";
  }
}

// Checks both sides of an operation: the result handed to the caller, and the exact calls sent to
// the host on the way.
TEST(BridgeTest, EveryOperationAsksTheHostForItsMethod) {
  for (const BridgeCase& c : Cases()) {
    // Declared before the bridge and so destroyed after it, because the bridge is given a pointer
    // to it.
    CScriptedHost host;  // knows no method at all
    test::Released<test::PlainBridge> bridge(new test::PlainBridge());
    bridge->SetHostLink(&host);
    // Has to run before the log is read below, since this is what fills it.
    EXPECT_EQ(c.run(*bridge), c.fallback) << c.name << " with a host that lacks the method";
    std::vector<HostCall> asked;
    for (const CScriptedHost::Call& call : host.GetCalls()) {
      // Copies only the four parts the table describes; the host's verdict on the arguments is
      // checked separately in the next step.
      asked.push_back({call.className, call.method, call.signature, call.args});
      // Does not depend on the table. A row and the bridge could agree on arguments that do not
      // fit the signature, and this would still report it.
      EXPECT_TRUE(call.argsMatch) << c.name << ": arguments do not fit " << call.signature;
    }
    // Compared as text because HostCall has no equality operator, and because the message then
    // shows both lists.
    EXPECT_EQ(Show(asked), Show(c.asked)) << c.name;
  }
}

// Checks the way back: what the host answers must reach the caller, converted where the bridge's
// return type differs from the host's.
TEST(BridgeTest, HostAnswersArePassedOn) {
  struct AnswerCase {
    const char* name;
    // Only class, method and signature are used to register the answer, so the arguments are left
    // empty even for methods that take some.
    HostCall method;
    // Its type has to fit the signature's result letter, as false fits Z and int32_t{3} fits I.
    // The last row breaks this on purpose.
    HostResult answer;
    Operation run;
    std::string expected;
  };
  // Except in the last row, each expected value differs from the operation's fallback, so an
  // answer that got lost would be noticed. In the first row 0x100000007 is 4294967303, and
  // dropping the upper 32 bits leaves 7. In the last row an int 0 answers a method that returns a
  // boolean; it must not be read as false, and the fallback true stands.
  const std::vector<AnswerCase> cases = {
      {"version keeps the low 32 bits", {EA, "GetMoreGamesVersion", "()J", {}}, int64_t{0x100000007},
       [](IPlatformBridge& b) { return std::to_string(b.GetMoreGamesVersion()); }, "7"},
      {"no video ready", {EA, "IsVideoADReady", "()Z", {}}, false,
       [](IPlatformBridge& b) { return B(b.IsVideoADAvailable()); }, "false"},
      {"share tool", {EA, "hasShareTool", "(Ljava/lang/String;)Z", {}}, true,
       [](IPlatformBridge& b) { return B(b.OrraHasShareTool("x")); }, "true"},
      {"ad counter", {EA, "FullSceneAdShowTimes", "()I", {}}, int32_t{3},
       [](IPlatformBridge& b) { return std::to_string(b.OrraFullSceneAdShowTimes()); }, "3"},
      {"language", {EA, "getCurrentLanguage", kText, {}}, std::string("de"),
       [](IPlatformBridge& b) { return Q(b.GetDeviceLanguage()); }, Q("de")},
      {"channel", {EA, "GetPublishPlatform", kText, {}}, std::string("store"),
       [](IPlatformBridge& b) { return Q(b.GetPublishPlatform()); }, Q("store")},
      {"installed app", {TK, "HasApp", "(Ljava/lang/String;)Z", {}}, true,
       [](IPlatformBridge& b) { return B(b.HasApp("p")); }, "true"},
      {"google login", {EA, "IsLoginGoogle", "()Z", {}}, true,
       [](IPlatformBridge& b) { return B(b.IsLoginGoogle()); }, "true"},
      {"play services", {EA, "GooglePlayServicesIsEnable", "()Z", {}}, true,
       [](IPlatformBridge& b) { return B(b.GooglePlayServicesIsEnable()); }, "true"},
      {"facebook login", {FB, "C2JFacebookIsLogin", "()Z", {}}, true,
       [](IPlatformBridge& b) { return B(b.OrraFacebookIsLogin()); }, "true"},
      {"friend count", {FB, "C2JFacebookGetInstallFriendsAmount", "()I", {}}, int32_t{4},
       [](IPlatformBridge& b) { return std::to_string(b.OrraFacebookGetInstallFriendsAmount()); }, "4"},
      {"friend name", {FB, "C2JFacebookGetInstallFriendName", kIntText, {}}, std::string("Ann"),
       [](IPlatformBridge& b) { return Q(b.OrraFacebookGetInstallFriendName(0)); }, Q("Ann")},
      {"my score", {FB, "C2JFaebookGetMyScore", kText, {}}, std::string("90"),
       [](IPlatformBridge& b) { return Q(b.OrraFacebookGetMyScore()); }, Q("90")},
      {"an answer of the wrong kind falls back", {EA, "IsVideoADReady", "()Z", {}}, int32_t{0},
       [](IPlatformBridge& b) { return B(b.IsVideoADAvailable()); }, "true"},
  };
  for (const AnswerCase& c : cases) {
    CScriptedHost host;
    // Registers this one method; the host knows no other, so the row cannot pass thanks to a
    // neighbouring answer.
    host.SetAnswer(c.method.className, c.method.method, c.method.signature, c.answer);
    test::Released<test::PlainBridge> bridge(new test::PlainBridge());
    bridge->SetHostLink(&host);
    EXPECT_EQ(c.run(*bridge), c.expected) << c.name;
  }
}

// The page is set when the program is built, so only one of the two branches below is exercised in
// a given build.
TEST(BridgeTest, SinaWeiboOpensTheConfiguredPageOnly) {
  CScriptedHost host;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  // Called before the page is looked at, because the expected number of host calls depends on it.
  bridge->OpenSinaWeboUrl();
  const std::string page = POCKET_WEIBO_URL;
  if (page.empty()) {
    EXPECT_TRUE(host.GetCalls().empty()) << "no page set: nothing to open";
  } else {
    // Must hold before the first call is indexed below.
    ASSERT_EQ(host.GetCalls().size(), 1u);
    EXPECT_EQ(host.GetCalls()[0].method, "ShowLink");
    // Wrapping the page in a HostArg makes the comparison cover the type too: a null string or a
    // number would not be equal.
    EXPECT_EQ(host.GetCalls()[0].args[0], HostArg(page));
  }
}

// Constructing a bridge sets the global pointer, and releasing it clears the pointer again, so
// code that uses gMain after that finds null rather than a dead object.
TEST(BridgeTest, TheBridgeRegistersItselfInGMain) {
  // Also shows that the tests before this one left no bridge registered.
  EXPECT_EQ(gMain, nullptr);
  {
    // The inner block ends the bridge's life before the last check.
    test::Released<test::PlainBridge> bridge(new test::PlainBridge());
    EXPECT_EQ(gMain, bridge.p);
  }
  EXPECT_EQ(gMain, nullptr);
}

// Covers how signatures are parsed and how arguments and results are matched against them, without
// a bridge or a host.
TEST(HostLinkTest, SignatureParsing) {
  HostSignature s = ParseHostSignature("(Ljava/lang/String;I)V");
  ASSERT_TRUE(s.valid);
  // A string parameter is stored as the single letter 's', while an int keeps its own letter I, so
  // there is one character for each argument.
  EXPECT_EQ(s.args, (std::vector<char>{'s', 'I'}));
  EXPECT_EQ(s.result, 'V');
  EXPECT_TRUE(HostArgsMatch(s, std::vector<HostArg>{std::string("a"), int32_t{1}}));
  // A null string is accepted wherever a string is expected; the ShareApp calls with missing texts
  // rely on it.
  EXPECT_TRUE(HostArgsMatch(s, std::vector<HostArg>{HostNullString{}, int32_t{1}}));
  // The right types in the wrong order must fail, and so must a list that is too short.
  EXPECT_FALSE(HostArgsMatch(s, std::vector<HostArg>{int32_t{1}, std::string("a")}));
  EXPECT_FALSE(HostArgsMatch(s, std::vector<HostArg>{std::string("a")}));
  EXPECT_TRUE(HostResultMatches(ParseHostSignature("()J"), int64_t{5}));
  // Integers are not widened: a method that returns a long needs an int64_t answer, even for a
  // value as small as 5.
  EXPECT_FALSE(HostResultMatches(ParseHostSignature("()J"), int32_t{5}));
  // In order: empty, no brackets, void as an argument, an unclosed list, no result type, a class
  // other than String, and text after the result.
  for (const char* bad : {"", "V", "(V)V", "(I", "()", "(Ljava/lang/Object;)V", "()Vx"}) {
    EXPECT_FALSE(ParseHostSignature(bad).valid) << bad;
  }
}

}  // namespace
