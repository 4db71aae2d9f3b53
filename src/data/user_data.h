#pragma once
// The player profile: one flat 7568-byte little-endian record, written to
// "user.dat" in the writable directory exactly as it lies in memory. There is
// no header, version or checksum, so the layout below is the file format and
// must never change; the static_asserts pin every offset.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kUserDataSize = 7568;
constexpr size_t kProfileTextSize = 64;
constexpr unsigned kUserLevelCount = 1000;
constexpr unsigned kUserCueCount = 50;
constexpr unsigned kInstallRewardSlots = 100;

struct _stUserData {
  int8_t levelStars[kUserLevelCount];  // -1 not won, else 0..3 stars
  uint8_t cueOwned[kUserCueCount];     // by cue id
  uint8_t upgradeLevel[5];             // by eCueAttrType, shared by all cues
  uint8_t pad0;
  int32_t coins;
  uint32_t lives;         // regeneration fills up to 5; rewards may go above
  uint32_t nextLifeTime;  // machine seconds of the next life; 0 = none pending
  uint32_t currentCue;
  uint32_t dayRewardTime;   // network seconds of the last daily reward
  uint32_t dayRewardIndex;  // day to collect next, 0..6
  // [0] Facebook page, [1] Google+ page, [2] Twitter page, [3] rating.
  uint8_t shareRewardTaken[4];
  uint32_t lastVideoRewardTime;  // machine seconds
  uint8_t soundMuted;
  uint8_t musicMuted;
  uint8_t pad1[2];
  uint32_t reserved;  // written back as read
  // Package names; not necessarily terminated in a file from elsewhere, so
  // read and write them only through the ProfileText helpers below.
  char installRewardApps[kInstallRewardSlots][kProfileTextSize];
  char pendingInstallApp[kProfileTextSize];
  uint8_t videoRewardIsLives;  // next video pays 2 lives instead of 500 coins
  uint8_t friendsBonusTaken;
  uint8_t pad2[2];
  uint32_t lastFrameTime;  // machine seconds of the last frame update

  // The values of a player who has never played.
  static _stUserData NewPlayer();
};

static_assert(std::endian::native == std::endian::little,
              "user.dat is little-endian and is written as the record lies in memory");
static_assert(sizeof(_stUserData) == kUserDataSize);
static_assert(offsetof(_stUserData, levelStars) == 0);
static_assert(offsetof(_stUserData, cueOwned) == 1000);
static_assert(offsetof(_stUserData, upgradeLevel) == 1050);
static_assert(offsetof(_stUserData, coins) == 1056);
static_assert(offsetof(_stUserData, lives) == 1060);
static_assert(offsetof(_stUserData, nextLifeTime) == 1064);
static_assert(offsetof(_stUserData, currentCue) == 1068);
static_assert(offsetof(_stUserData, dayRewardTime) == 1072);
static_assert(offsetof(_stUserData, dayRewardIndex) == 1076);
static_assert(offsetof(_stUserData, shareRewardTaken) == 1080);
static_assert(offsetof(_stUserData, lastVideoRewardTime) == 1084);
static_assert(offsetof(_stUserData, soundMuted) == 1088);
static_assert(offsetof(_stUserData, musicMuted) == 1089);
static_assert(offsetof(_stUserData, reserved) == 1092);
static_assert(offsetof(_stUserData, installRewardApps) == 1096);
static_assert(offsetof(_stUserData, pendingInstallApp) == 7496);
static_assert(offsetof(_stUserData, videoRewardIsLives) == 7560);
static_assert(offsetof(_stUserData, friendsBonusTaken) == 7561);
static_assert(offsetof(_stUserData, lastFrameTime) == 7564);

// The 64-byte text fields of the profile. Every helper stays inside the
// field, whether or not it holds a terminator.
using ProfileText = char[kProfileTextSize];

// Characters before the first zero, at most 64.
size_t ProfileTextLength(const ProfileText& field);
std::string ProfileTextGet(const ProfileText& field);
bool ProfileTextIsEmpty(const ProfileText& field);
// True when the field holds exactly `text` (a null text never matches).
bool ProfileTextEquals(const ProfileText& field, const char* text);
// Stores `text` cut to 63 characters and zero-fills the rest of the field.
void ProfileTextSet(ProfileText& field, const char* text);
void ProfileTextClear(ProfileText& field);

// Every reward goes through these: the sum stops at the field's largest value
// (2147483647 coins, 4294967295 lives) instead of wrapping, and coins never
// go below the smallest. Spending coins is the caller's subtraction after its
// price check.
void ProfileAddCoins(_stUserData& user, int64_t amount);
void ProfileAddLives(_stUserData& user, uint64_t amount);
