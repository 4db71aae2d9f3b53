#include "data/user_data.h"

#include <cstring>

_stUserData _stUserData::NewPlayer() {
  _stUserData u;
  std::memset(&u, 0, sizeof u);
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

void ProfileTextSet(ProfileText& field, const char* text) {
  ProfileTextClear(field);
  if (!text) return;
  size_t length = strnlen(text, kProfileTextSize - 1);
  std::memcpy(field, text, length);
}

void ProfileTextClear(ProfileText& field) { std::memset(field, 0, kProfileTextSize); }
