/*
 * Decides by wall-clock pauses when full-screen ads, invitations and login prompts are allowed.
 * The login and game-over handlers ask the ad rule before showing an ad and hiding the banner,
 * while the pause handler shows its ad without asking.
 */
#include "platform/platform_bridge.h"

namespace {

constexpr int64_t kFullScreenAdPause = 900;  // seconds after an ad was shown
constexpr int64_t kLoginPromptPause = 899;
constexpr int64_t kInvitePause = 43199;  // half a day

// Wall-clock seconds of the last login prompt, for the whole process.
int64_t g_nLastLoginPromptTime = 0;

}  // namespace

bool IPlatformBridge::CanShowFullScreenAD() {
  int64_t now = WallClockNow();
  if (now - m_nLastFullScreenAdTime <= kFullScreenAdPause) return false;
  int32_t shown = OrraFullSceneAdShowTimes();
  if (shown != m_nLastFullScreenAdCount) {
    m_nLastFullScreenAdCount = shown;
    m_nLastFullScreenAdTime = now;
  }
  return true;
}

bool IPlatformBridge::IsFacebookCanInvite() {
  if (!OrraFacebookIsLogin()) return false;
  // The comparison is strict: 43199 seconds after the saved time is still refused, 43200 is
  // allowed.
  return WallClockNow() - static_cast<int64_t>(GetInviteSuccessTime()) > kInvitePause;
}

void IPlatformBridge::ActiveFacebookLogin(bool force) {
  if (OrraFacebookIsLogin()) return;
  int64_t now = WallClockNow();
  // Forcing skips the pause but not the login check above, and a forced prompt also restarts the
  // pause for later unforced calls.
  if (force || now - g_nLastLoginPromptTime > kLoginPromptPause) {
    OrraFacebookShowLogin();
    g_nLastLoginPromptTime = now;
  }
}

void IPlatformBridge::OnFacebookInviteSuccess(int32_t) { SaveInviteSuccessTime(); }

void IPlatformBridge::OnFacebookSharedSuccess() {}

void IPlatformBridge::OnGameStatusLogin() {
  if (CanShowFullScreenAD()) {
    OrraShowFullScreenAD(false);
    OrraHideAdBanner();
  }
}

void IPlatformBridge::OnGameStatusOver() {
  if (CanShowFullScreenAD()) {
    OrraShowFullScreenAD(false);
    OrraHideAdBanner();
  }
}

void IPlatformBridge::OnGameStatusPause() {
  OrraShowFullScreenAD(true);
  OrraHideAdBanner();
}
