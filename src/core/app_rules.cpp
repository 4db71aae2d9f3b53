/*
 * Applies lives, coins and timers to the player profile for the platform's events, then saves it.
 * Each function edits the record in place through the reference from GetUserData, so a change
 * counts at once and reaches the disk with the save that follows.
 */
#include "core/app_rules.h"

#include "data/data_manager.h"
#include "platform/platform_bridge.h"

namespace {

// Serves both as the length of one regeneration period and as the margin allowed before a timer is
// judged late or too far ahead.
constexpr uint32_t kLifeSeconds = 300;

}  // namespace

void AppSycnMachineTime(CDataManager& data, uint32_t now) {
  _stUserData& u = data.GetUserData();
  // The sums are made in 64 bits because 4294967000 + 300 would wrap to 4 in 32 bits.
  if (static_cast<uint64_t>(u.nextLifeTime) > static_cast<uint64_t>(now) + kLifeSeconds) {
    if (u.lives <= 4) u.lives = 5;
    u.nextLifeTime = 0;
    u.lastVideoRewardTime = 0;
    data.SaveUserData();
    return;
  }
  if (u.nextLifeTime == 0) return;
  while (static_cast<uint64_t>(now) >= static_cast<uint64_t>(u.nextLifeTime) + kLifeSeconds &&
         u.lives <= 4) {
    ProfileAddLives(u, 1);
    // Zero means that no life is pending, which is the state once lives pass 4.
    u.nextLifeTime = u.lives > 4 ? 0 : u.nextLifeTime + kLifeSeconds;
  }
  // This runs every frame while a life regenerates; an unchanged profile is
  // not written again.
  data.SaveUserDataIfChanged();
}

void AppOnVideoADCompleted(CDataManager& data, IPlatformBridge& bridge) {
  _stUserData& u = data.GetUserData();
  if (u.videoRewardIsLives) {
    ProfileAddLives(u, 2);
  } else {
    ProfileAddCoins(u, 500);
  }
  // Reading the machine time runs the clock repair, which may zero this field. The assignment
  // happens after the call, so the new time stands.
  u.lastVideoRewardTime = bridge.GetMachineTime();
  data.SaveUserData();
}

void AppOnFacebookFetchSuccess(CDataManager& data) {
  _stUserData& u = data.GetUserData();
  if (u.friendsBonusTaken) return;
  // The flag is saved together with the lives, so a later fetch returns early.
  u.friendsBonusTaken = 1;
  ProfileAddLives(u, 10);
  data.SaveUserData();
}

void AppTestTulmoAdInstallReward(CDataManager& data, IPlatformBridge& bridge) {
  _stUserData& u = data.GetUserData();
  if (ProfileTextIsEmpty(u.pendingInstallApp)) return;
  std::string package = ProfileTextGet(u.pendingInstallApp);
  if (!bridge.HasApp(package.c_str())) return;

  ProfileAddCoins(u, 1000);
  for (ProfileText& slot : u.installRewardApps) {
    if (ProfileTextIsEmpty(slot)) {
      ProfileTextSet(slot, package.c_str());
      break;
    }
  }
  ProfileTextClear(u.pendingInstallApp);
  data.SaveUserData();
}

bool AppIsInMyInstallRewardAppList(const CDataManager& data, const char* package) {
  if (!package || package[0] == '\0') return false;
  for (const ProfileText& slot : data.GetUserData().installRewardApps) {
    if (ProfileTextEquals(slot, package)) return true;
  }
  return false;
}
