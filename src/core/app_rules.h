#pragma once
// The application's own answers to the bridge operations that touch the
// player profile. GameApplication's overrides call these with the kernel's
// data manager; they change the profile and save it where the rules say.

#include <cstdint>

class CDataManager;
class IPlatformBridge;

// Clock repair of regenerating lives, run at the start of every
// GetMachineTime. `now` is the machine clock (PlatformGetMachineRealTime).
// A pending life more than 300 s ahead means the clock went back: full
// lives, timers cleared. Otherwise every 300 s period that ended more than
// 300 s ago gives a life; the most recent one is left to the frame update.
void AppSycnMachineTime(CDataManager& data, uint32_t now);

// A watched rewarded video: 2 lives or 500 coins, then the cool-down time.
void AppOnVideoADCompleted(CDataManager& data, IPlatformBridge& bridge);

// The friend list was fetched: 10 lives, once per profile.
void AppOnFacebookFetchSuccess(CDataManager& data);

// Pays 1000 coins once the promoted app the player went to install is
// installed, and remembers the package so it is paid only once.
void AppTestTulmoAdInstallReward(CDataManager& data, IPlatformBridge& bridge);

// True when `package` was already paid for. False for a null or empty text.
bool AppIsInMyInstallRewardAppList(const CDataManager& data, const char* package);
