/*
 * Builds the new-player profile and edits its fixed-size text fields, coins and lives. Text fields
 * may fill their whole array without a terminator, so reads are bounded by the field size, and the
 * add functions stop at the type's limits instead of wrapping.
 */
#include "data/user_data.h"

#include <algorithm>
#include <cstring>
#include <limits>

_stUserData _stUserData::NewPlayer() {
  _stUserData u;
  // Zeroes padding too, as the record is saved and compared as raw bytes.
  std::memset(&u, 0, sizeof u);
  // Bytes of 0xFF read as -1 in a signed 8-bit field: not won.
  std::memset(u.levelStars, 0xFF, sizeof u.levelStars);
  u.cueOwned[0] = 1;
  u.cueOwned[1] = 1;
  u.lives = 5;
  u.currentCue = 1;
  return u;
}

size_t ProfileTextLength(const ProfileText& field) {
  const void* zero = std::memchr(field, '\0', kProfileTextSize);
  return zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : kProfileTextSize;
}

std::string ProfileTextGet(const ProfileText& field) {
  return std::string(field, ProfileTextLength(field));
}

bool ProfileTextIsEmpty(const ProfileText& field) { return field[0] == '\0'; }

bool ProfileTextEquals(const ProfileText& field, const char* text) {
  if (!text) return false;
  size_t length = ProfileTextLength(field);
  return std::strlen(text) == length && std::memcmp(field, text, length) == 0;
}

// The field is cleared first, so `text` must not point into it. Copying at most kProfileTextSize -
// 1 characters leaves a terminating zero.
void ProfileTextSet(ProfileText& field, const char* text) {
  ProfileTextClear(field);
  if (!text) return;
  size_t length = strnlen(text, kProfileTextSize - 1);
  std::memcpy(field, text, length);
}

void ProfileTextClear(ProfileText& field) { std::memset(field, 0, kProfileTextSize); }

void ProfileAddCoins(_stUserData& user, int64_t amount) {
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  constexpr int64_t kLeast = std::numeric_limits<int32_t>::min();
  // Both terms lie far inside int64_t for any amount a reward can give.
  const int64_t sum = static_cast<int64_t>(user.coins) + std::clamp(amount, kLeast - kMost, kMost - kLeast);
  // With 2147483000 coins, adding 1000 stops at 2147483647.
  user.coins = static_cast<int32_t>(std::clamp(sum, kLeast, kMost));
}

void ProfileAddLives(_stUserData& user, uint64_t amount) {
  constexpr uint64_t kMost = std::numeric_limits<uint32_t>::max();
  // Comparing with the room left avoids a sum that could overflow.
  const uint64_t room = kMost - user.lives;
  user.lives = amount >= room ? static_cast<uint32_t>(kMost) : user.lives + static_cast<uint32_t>(amount);
}
