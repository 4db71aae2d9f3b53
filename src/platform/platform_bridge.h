#pragma once
// IPlatformBridge: everything the game asks of the host application (ads,
// sharing, social networks, clocks, the cross-promotion feed).
//
// Each operation has a default body that calls a static method of the host
// through the HostLink and falls back to a fixed result when the host lacks
// the method (or when no link is set). GameApplication derives from it and
// gives the abstract operations their bodies.
//
// Files:
//   platform_bridge.cpp  the host operations
//   bridge_rules.cpp     throttles (ads, login, invites) and game-status events
//   time_source.cpp      machine and network time, the "Date:" header
//   friend_list.cpp      the friend lists
//   tulmo_ad.cpp         GetTulmoAd over the cross-promotion store
//
// All operations run on the engine's thread. Host callbacks that arrive on
// other threads are queued (host_callbacks.h).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "platform/host_link.h"

// A friend of the player's social network; the player's own record has an
// empty id.
struct _stSNSFriend {
  std::string id;
  std::string name;
  std::string pictureUrl;
  std::string score = "0";  // best score as decimal text

  void set(const _stSNSFriend& other) { *this = other; }
};

// Host classes.
inline constexpr const char* kHostEngineActive = "com/engine/EngineActive";
inline constexpr const char* kHostFacebookActivity = "com/engine/FacebookActivity";
inline constexpr const char* kHostTulmoKernel = "com/engine/TulmoKernel";
inline constexpr const char* kHostTulmoAd = "com/tulmo/Ad";

class IPlatformBridge : public eng::Ref {
 public:
  // Registers itself in gMain; starts with the process's host link, if any.
  IPlatformBridge();

  // The link every host call goes through; not owned, may be null (then
  // every operation takes its default).
  void SetHostLink(HostLink* link) { m_pHostLink = link; }
  HostLink* GetHostLink() const { return m_pHostLink; }

  // ---- Ads, sharing and store (platform_bridge.cpp) ----
  virtual void OrraHideAdBanner();
  virtual void OrraShowAdBanner(bool top);
  virtual void OrraShowMoreGame();
  virtual uint32_t GetMoreGamesVersion();
  virtual void OrraShowVideoAD();
  // True unless the host says no video is ready (default true).
  virtual bool IsVideoADAvailable();
  // The host reports a watched rewarded video; GameApplication pays.
  virtual void OnVideoADCompleted();
  // No host call when all three texts are null.
  virtual void ShareApp(const char* text1, const char* text2, const char* text3);
  virtual bool OrraHasShareTool(const char* name);
  virtual void OrraShareAppFixTool(const char* name);
  // Shows the ad when forced or when CanShowFullScreenAD allows it.
  virtual void OrraShowFullScreenAD(bool force);
  virtual int32_t OrraFullSceneAdShowTimes();
  virtual void OrraShowQuitAD();
  virtual std::string GetDeviceLanguage();  // "en" without a host
  virtual bool IsCN();
  virtual void OrraShowTips(const char* text);
  virtual std::string GetPublishPlatform();
  virtual void OrraRateApp();
  virtual void OrraShowUrl(const char* url);
  // False for 900 s after the host's ad counter was last seen to move.
  virtual bool CanShowFullScreenAD();

  // ---- Cross-promotion ----
  // Next promoted app to offer: the entries the host delivers, in turn,
  // skipping apps installed or already paid for; false when none qualifies
  // (tulmo_ad.cpp).
  virtual bool GetTulmoAd(int32_t& id, std::string& imageKey, std::string& package,
                          std::string& text);
  virtual void ClickTulmoAd(int32_t id);
  virtual void PostTulmoAdShowGoogleAnyMsg(int32_t id);
  virtual void TestTulmoAdInstallReward() = 0;
  virtual bool IsInMyInstallRewardAppList(const char* package) = 0;
  virtual bool HasApp(const char* package);

  // ---- Social pages and game services ----
  virtual void OpenTwitterUrl();
  virtual void OpenFacebookUrl();
  virtual void OpenGooglePlusUrl();
  // Opens the game's Sina Weibo page (a build setting; nothing when unset).
  virtual void OpenSinaWeboUrl();
  virtual void SetTimeAlarm(int32_t a, int32_t b);
  virtual void OrraGameCenterAuthenticateLocalUser();
  virtual bool IsLoginGoogle();
  virtual bool GooglePlayServicesIsEnable();
  virtual void LoginGoogle();
  virtual void ReportScore(const char* board, int32_t score);
  virtual void ShowLeaderboard(const char* board);
  virtual void ShowAchievement();
  virtual void UnLockAchievement(const char* id);
  virtual void IncrementAchievement(const char* id, int32_t steps);

  // ---- Facebook ----
  virtual void OrraFacebookShowLogin();
  virtual void OrraFacebookShowLogout();
  virtual bool OrraFacebookIsLogin();
  virtual void OrraFacebookShare();
  virtual void OrraFacebookReportScore(const char* score);
  virtual void OrraFacebookInviteFriends();
  virtual int32_t OrraFacebookGetInstallFriendsAmount();
  virtual std::string OrraFacebookGetInstallFriendID(int32_t i);
  virtual std::string OrraFacebookGetInstallFriendName(int32_t i);
  virtual std::string OrraFacebookGetInstallFriendFaceUrl(int32_t i);
  virtual std::string OrraFacebookGetInstallFriendScore(int32_t i);
  virtual std::string OrraFacebookGetMyName();
  virtual std::string OrraFacebookGetMyFaceUrl();
  virtual std::string OrraFacebookGetMyScore();

  // ---- Friend lists (friend_list.cpp) ----
  virtual void AddSimulationFriend(const char* name, int32_t score);
  // Both lists in descending score order, by an exchange sort that is not
  // stable: records of equal score may come out in either order.
  virtual void SortInstallFriendList();

  // ---- Throttles and events (bridge_rules.cpp) ----
  // Logged in and the last invite more than half a day ago.
  virtual bool IsFacebookCanInvite();
  // The host fetched the friend list: rebuilds the installed list.
  virtual void OnFacebookFetchSuccess();
  virtual void OnFacebookInviteSuccess(int32_t count);
  virtual void OnFacebookSharedSuccess();
  virtual void OnGameStatusLogin();
  virtual void OnGameStatusOver();
  virtual void OnGameStatusPause();
  // Wall-clock seconds of the last invite (GameApplication).
  virtual void SaveInviteSuccessTime() = 0;
  virtual uint32_t GetInviteSuccessTime() = 0;
  virtual void SaveBestLocalGameScore(int32_t score) = 0;
  virtual int32_t GetBestLocalGameScore() = 0;
  // The player's own score into their record in both lists, then sorts.
  virtual void SaveFBScore();
  // The decimal value of a score text; 0 for an empty text.
  virtual int32_t GetBestScoreFromFBScoreString(const char* text);
  // Shows the login unless logged in; without force at most every 900 s.
  virtual void ActiveFacebookLogin(bool force);

  // ---- Clocks (time_source.cpp), whole seconds ----
  // Seconds since 1970 from the host's network clock, read once and then
  // advanced with machine time. 0 while not yet known.
  virtual uint32_t GetNetworkTime();
  // Seconds since the device started; first runs SycnMachineTime.
  virtual uint32_t GetMachineTime();
  virtual void SycnMachineTime() = 0;
  // Called once at launch; sends the time request when its address is set
  // (time_source.h), otherwise nothing.
  virtual void StartupGetNetwrokTime();
  virtual uint32_t PlatformGetMachineRealTime();
  virtual uint32_t PlatformGetNetworkTime();

  // Record i of the installed list when logged in, else of the simulated
  // list; null past the end.
  const _stSNSFriend* GetInstallFriendByIdx(uint32_t i);
  // Response to a start-up time request: anchors network time on the
  // response's "Date:" header. Headers in any other shape are ignored.
  void onHttpRequestRptTime(const char* headers, size_t length);
  void SendGoogleAnyMsg(const char* text);

  const _stSNSFriend& GetMyFriendRecord() const { return m_stMyFriend; }
  const std::vector<_stSNSFriend>& GetSimulationFriends() const { return m_vSimulationFriends; }
  const std::vector<_stSNSFriend>& GetInstallFriends() const { return m_vInstallFriends; }

 protected:
  ~IPlatformBridge() override;

  // The host call with the operation's default. CallHost returns nothing
  // when there is no link or the host lacks the method.
  std::optional<HostResult> CallHost(const char* className, const char* method,
                                     const char* signature,
                                     std::initializer_list<HostArg> args = {});
  void CallHostVoid(const char* className, const char* method, const char* signature,
                    std::initializer_list<HostArg> args = {});
  template <class T>
  T CallHostOr(T fallback, const char* className, const char* method, const char* signature,
               std::initializer_list<HostArg> args = {}) {
    std::optional<HostResult> result = CallHost(className, method, signature, args);
    if (result && std::holds_alternative<T>(*result)) return std::get<T>(*result);
    return fallback;
  }
  int64_t WallClockNow() const;

  _stSNSFriend m_stMyFriend;
  std::vector<_stSNSFriend> m_vSimulationFriends;
  std::vector<_stSNSFriend> m_vInstallFriends;
  int64_t m_nLastFullScreenAdTime = 0;  // wall-clock seconds
  int32_t m_nLastFullScreenAdCount = 0;
  uint32_t m_nNetworkTimeBase = 0;  // 0 = not yet known
  uint32_t m_nMachineTimeAtBase = 0;

 private:
  HostLink* m_pHostLink = nullptr;
};

// The bridge object; set by its constructor, cleared by its destructor.
extern IPlatformBridge* gMain;

// Whole seconds of a host clock text (decimal milliseconds, 64-bit).
uint32_t HostMillisecondTextToSeconds(const std::string& text);

// Parses the "Date:" header of an HTTP response (the shape
// "Date: Sun, 06 Nov 1994 08:49:37 GMT") into seconds since 1970 UTC.
// False for any other shape.
bool ParseHttpDateHeader(const char* headers, size_t length, uint32_t& seconds);
