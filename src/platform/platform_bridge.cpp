/*
 * Turns the game's requests into static calls on the host, named by class path, method name and
 * JNI signature, with a fixed answer when the host gives none. Requests without a result go
 * through CallHostVoid and queries through CallHostOr; both end in CallHost, which needs
 * m_pHostLink. For each call the signature, the order and types of the arguments and the type
 * given to CallHostOr have to agree. The constructor also publishes the object in gMain, through
 * which queued host callbacks find it.
 */
#include "platform/platform_bridge.h"

#include <ctime>
#include <vector>

#ifndef POCKET_WEIBO_URL
// The build may define this itself; it has to be a quoted string literal, since it initialises a
// const char*.
#define POCKET_WEIBO_URL ""
#endif

// Queued callbacks test this when they run, not when they are queued, so one that outlives the
// bridge does nothing.
IPlatformBridge* gMain = nullptr;

namespace {

constexpr const char* kVoid = "()V";
constexpr const char* kTextToVoid = "(Ljava/lang/String;)V";
constexpr const char* kIntToText = "(I)Ljava/lang/String;";
constexpr const char* kToText = "()Ljava/lang/String;";

}  // namespace

// The process link is read once, here. A link registered later reaches this bridge only through
// SetHostLink.
IPlatformBridge::IPlatformBridge() : m_pHostLink(GetProcessHostLink()) { gMain = this; }

IPlatformBridge::~IPlatformBridge() {
  // If a second bridge has been built since, gMain already points to that one and must keep doing
  // so.
  if (gMain == this) gMain = nullptr;
}

std::optional<HostResult> IPlatformBridge::CallHost(const char* className, const char* method,
                                                    const char* signature,
                                                    std::initializer_list<HostArg> args) {
  if (!m_pHostLink) return std::nullopt;
  // A C++20 span can't be made from an initializer_list, so the arguments are copied into a vector
  // that lives until the call returns.
  std::vector<HostArg> list(args);
  return m_pHostLink->CallStatic(className, method, signature, list);
}

// The result is dropped, so a missing link, a missing method and a completed call look the same to
// the caller.
void IPlatformBridge::CallHostVoid(const char* className, const char* method,
                                   const char* signature, std::initializer_list<HostArg> args) {
  CallHost(className, method, signature, args);
}

// The host's clock comes first, so a host that fixes the time also governs what is measured with
// it.
int64_t IPlatformBridge::WallClockNow() const {
  return m_pHostLink ? m_pHostLink->GetWallClockSeconds() : static_cast<int64_t>(std::time(nullptr));
}

void IPlatformBridge::OrraHideAdBanner() {
  CallHostVoid(kHostEngineActive, "HideAd", kVoid);
  CallHostVoid(kHostEngineActive, "BottomAd", kVoid);
}

// `top` picks only the second call; ShowAd goes out either way.
void IPlatformBridge::OrraShowAdBanner(bool top) {
  CallHostVoid(kHostEngineActive, "ShowAd", kVoid);
  CallHostVoid(kHostEngineActive, top ? "TopAd" : "BottomAd", kVoid);
}

void IPlatformBridge::OrraShowMoreGame() { CallHostVoid(kHostEngineActive, "ShowMoreGames", kVoid); }

// The J in the signature needs int64_t here, as any other type would miss the result and give the
// fallback. The cast then keeps the low 32 bits: 4294967297 comes back as 1.
uint32_t IPlatformBridge::GetMoreGamesVersion() {
  return static_cast<uint32_t>(
      CallHostOr<int64_t>(0, kHostEngineActive, "GetMoreGamesVersion", "()J"));
}

void IPlatformBridge::OrraShowVideoAD() { CallHostVoid(kHostEngineActive, "ShowVideoAD", kVoid); }

// The fallback is true, while the other yes-or-no host queries here fall back to false: a host
// without this method counts as having a video ready.
bool IPlatformBridge::IsVideoADAvailable() {
  return CallHostOr<bool>(true, kHostEngineActive, "IsVideoADReady", "()Z");
}

// Reached through gMain from the queued callback; without an override the event has no effect.
void IPlatformBridge::OnVideoADCompleted() {}

void IPlatformBridge::ShareApp(const char* text1, const char* text2, const char* text3) {
  // With only one or two texts null the call still goes out, the gaps filled by null strings so
  // that three arguments match the signature.
  if (!text1 && !text2 && !text3) return;
  CallHostVoid(kHostEngineActive, "ShareApp",
               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
               {HostText(text1), HostText(text2), HostText(text3)});
}

bool IPlatformBridge::OrraHasShareTool(const char* name) {
  return CallHostOr<bool>(false, kHostEngineActive, "hasShareTool", "(Ljava/lang/String;)Z",
                          {HostText(name)});
}

void IPlatformBridge::OrraShareAppFixTool(const char* name) {
  CallHostVoid(kHostEngineActive, "ShareAppFixTool", kTextToVoid, {HostText(name)});
}

void IPlatformBridge::OrraShowFullScreenAD(bool force) {
  // With `force` the right side is not evaluated, so a forced ad skips CanShowFullScreenAD and any
  // bookkeeping it does.
  if (force || CanShowFullScreenAD()) CallHostVoid(kHostEngineActive, "ShowFullSceneAd", kVoid);
}

int32_t IPlatformBridge::OrraFullSceneAdShowTimes() {
  return CallHostOr<int32_t>(0, kHostEngineActive, "FullSceneAdShowTimes", "()I");
}

void IPlatformBridge::OrraShowQuitAD() { CallHostVoid(kHostEngineActive, "ShowQuitAd", kVoid); }

std::string IPlatformBridge::GetDeviceLanguage() {
  // "en" stands in only for a missing answer. A null string from the host arrives as empty text
  // and is returned as that, not as "en".
  return CallHostOr<std::string>("en", kHostEngineActive, "getCurrentLanguage", kToText);
}

bool IPlatformBridge::IsCN() { return false; }

void IPlatformBridge::OrraShowTips(const char* text) {
  CallHostVoid(kHostEngineActive, "ShowTips", kTextToVoid, {HostText(text)});
}

std::string IPlatformBridge::GetPublishPlatform() {
  // An empty result may mean a missing method or a host that answered with empty text; callers
  // can't tell which.
  return CallHostOr<std::string>("", kHostEngineActive, "GetPublishPlatform", kToText);
}

void IPlatformBridge::OrraRateApp() {}

void IPlatformBridge::OrraShowUrl(const char* url) {
  // The text is passed on as it is, null included; which links open is decided on the host's side.
  CallHostVoid(kHostEngineActive, "ShowLink", kTextToVoid, {HostText(url)});
}

void IPlatformBridge::ClickTulmoAd(int32_t id) {
  CallHostVoid(kHostTulmoAd, "ClickJniAd", "(I)V", {id});
}

void IPlatformBridge::PostTulmoAdShowGoogleAnyMsg(int32_t id) {
  CallHostVoid(kHostTulmoAd, "PostJniAdShowMsg", "(I)V", {id});
}

bool IPlatformBridge::HasApp(const char* package) {
  return CallHostOr<bool>(false, kHostTulmoKernel, "HasApp", "(Ljava/lang/String;)Z",
                          {HostText(package)});
}

void IPlatformBridge::OpenTwitterUrl() {
  // The three page openers share this host method and differ only in the number, which has to
  // match the host's own numbering.
  CallHostVoid(kHostTulmoKernel, "OpenSNSUrl", "(I)V", {int32_t{0}});
}

void IPlatformBridge::OpenFacebookUrl() {
  CallHostVoid(kHostTulmoKernel, "OpenSNSUrl", "(I)V", {int32_t{1}});
}

void IPlatformBridge::OpenGooglePlusUrl() {
  CallHostVoid(kHostTulmoKernel, "OpenSNSUrl", "(I)V", {int32_t{2}});
}

void IPlatformBridge::OpenSinaWeboUrl() {
  const char* url = POCKET_WEIBO_URL;
  // Goes through the virtual OrraShowUrl, so an override of that applies here too.
  if (url[0] != '\0') OrraShowUrl(url);
}

void IPlatformBridge::SetTimeAlarm(int32_t a, int32_t b) {
  CallHostVoid(kHostEngineActive, "SetAlarmTime", "(II)V", {a, b});
}

void IPlatformBridge::OrraGameCenterAuthenticateLocalUser() {}

bool IPlatformBridge::IsLoginGoogle() {
  return CallHostOr<bool>(false, kHostEngineActive, "IsLoginGoogle", "()Z");
}

bool IPlatformBridge::GooglePlayServicesIsEnable() {
  return CallHostOr<bool>(false, kHostEngineActive, "GooglePlayServicesIsEnable", "()Z");
}

void IPlatformBridge::LoginGoogle() { CallHostVoid(kHostEngineActive, "LoginGoogle", kVoid); }

void IPlatformBridge::ReportScore(const char* board, int32_t score) {
  // The arguments follow the signature, text before integer. `score` has to stay 32-bit: an
  // int64_t would be stored as kind J and no longer fit the I.
  CallHostVoid(kHostEngineActive, "SubmitScore", "(Ljava/lang/String;I)V", {HostText(board), score});
}

void IPlatformBridge::ShowLeaderboard(const char* board) {
  CallHostVoid(kHostEngineActive, "ShowLeaderboard", kTextToVoid, {HostText(board)});
}

void IPlatformBridge::ShowAchievement() { CallHostVoid(kHostEngineActive, "ShowAchievement", kVoid); }

void IPlatformBridge::UnLockAchievement(const char* id) {
  CallHostVoid(kHostEngineActive, "UnLockAchievement", kTextToVoid, {HostText(id)});
}

void IPlatformBridge::IncrementAchievement(const char* id, int32_t steps) {
  CallHostVoid(kHostEngineActive, "IncrementAchievement", "(Ljava/lang/String;I)V",
               {HostText(id), steps});
}

void IPlatformBridge::OrraFacebookShowLogin() {
  CallHostVoid(kHostEngineActive, "C2JFBLogin", kVoid);
  // Runs even when the host has no login method, just as RunHostCallbacks makes this call after
  // each queued callback.
  NoteHostEvent();
}

void IPlatformBridge::OrraFacebookShowLogout() {
  CallHostVoid(kHostEngineActive, "C2JFBLogout", kVoid);
  NoteHostEvent();
}

bool IPlatformBridge::OrraFacebookIsLogin() {
  // Asked of the host on each call and not remembered. GetInstallFriendByIdx chooses its list by
  // this answer, so the same index can name another record after a login or logout.
  return CallHostOr<bool>(false, kHostFacebookActivity, "C2JFacebookIsLogin", "()Z");
}

void IPlatformBridge::OrraFacebookShare() {
  CallHostVoid(kHostFacebookActivity, "C2JFacebookShared", kVoid);
}

void IPlatformBridge::OrraFacebookReportScore(const char* score) {
  CallHostVoid(kHostFacebookActivity, "C2JFacebookReportScore", kTextToVoid, {HostText(score)});
}

void IPlatformBridge::OrraFacebookInviteFriends() {
  // The host is searched for exactly this spelling; a name it doesn't have goes unnoticed, since
  // CallHostVoid drops the result.
  CallHostVoid(kHostFacebookActivity, "C2JFacebookInviteFirends", kVoid);
}

int32_t IPlatformBridge::OrraFacebookGetInstallFriendsAmount() {
  // With the fallback of 0 the loop in OnFacebookFetchSuccess doesn't run, and the installed list
  // holds just the player's own record.
  return CallHostOr<int32_t>(0, kHostFacebookActivity, "C2JFacebookGetInstallFriendsAmount", "()I");
}

std::string IPlatformBridge::OrraFacebookGetInstallFriendID(int32_t i) {
  // The index is not checked here; OnFacebookFetchSuccess keeps it from 0 to the amount minus one.
  // An empty id is also the mark by which SetOwnScore finds the player's record.
  return CallHostOr<std::string>("", kHostFacebookActivity, "C2JFacebookGetInstallFriendID",
                                 kIntToText, {i});
}

std::string IPlatformBridge::OrraFacebookGetInstallFriendName(int32_t i) {
  return CallHostOr<std::string>("", kHostFacebookActivity, "C2JFacebookGetInstallFriendName",
                                 kIntToText, {i});
}

std::string IPlatformBridge::OrraFacebookGetInstallFriendFaceUrl(int32_t i) {
  return CallHostOr<std::string>("", kHostFacebookActivity, "C2JFacebookGetInstallFriendFaceUrl",
                                 kIntToText, {i});
}

std::string IPlatformBridge::OrraFacebookGetInstallFriendScore(int32_t i) {
  // The score stays text until it is compared; an empty one counts as 0 in the sort.
  return CallHostOr<std::string>("", kHostFacebookActivity, "C2JFacebookGetInstallFriendScore",
                                 kIntToText, {i});
}

std::string IPlatformBridge::OrraFacebookGetMyName() {
  return CallHostOr<std::string>("", kHostFacebookActivity, "C2JFacebookGetMyName", kToText);
}

std::string IPlatformBridge::OrraFacebookGetMyFaceUrl() {
  return CallHostOr<std::string>("", kHostFacebookActivity, "C2JFacebookGetMyFaceUrl", kToText);
}

std::string IPlatformBridge::OrraFacebookGetMyScore() {
  // The host's method is spelled so.
  return CallHostOr<std::string>("", kHostFacebookActivity, "C2JFaebookGetMyScore", kToText);
}

// Not virtual, unlike the other operations here that send a text, so a derived class can't replace
// it for callers holding an IPlatformBridge pointer.
void IPlatformBridge::SendGoogleAnyMsg(const char* text) {
  CallHostVoid(kHostEngineActive, "SendGoogleAnyMsg", kTextToVoid, {HostText(text)});
}
