#pragma once
// Rows of the four configuration tables ("Rez/cfg/*.csv"), field for field in
// column order. All values are zero until the tables are loaded.

#include <cstdint>

// Index of a cue attribute, an upgrade bonus and the profile's upgrade level.
enum eCueAttrType {
  CAT_POWER = 0,   // added to basePower
  CAT_CUE = 1,     // extra cue shots in the cue modes
  CAT_TIME = 2,    // extra seconds in the time modes
  CAT_AIM = 3,     // added to aimBase; shown multiplied by aimScale
  CAT_REWARD = 4,  // coins added to a won level
  CAT_COUNT = 5,
};

// Row 1 of "Rez/cfg/config.csv".
struct _stGameConfig {
  float aimScale = 0.f;
  float aimBase = 0.f;
  float foulPenalty = 0.f;  // seconds a foul costs in the time modes
  float basePower = 0.f;
  float maxPower = 0.f;
  // Day 1..7 of the daily reward: below 100 a number of lives, else coins.
  uint32_t dayReward[7] = {};
};

// "Rez/cfg/cue.csv".
struct _stCueData {
  uint32_t id = 0;  // 1-based; picture "Game_Img_Gun%03d.png"
  float attr[CAT_COUNT] = {};
  uint32_t unlockChapter = 0;  // 0-based chapter from which it can be bought
  uint32_t price = 0;
  uint32_t alwaysOwned = 0;  // nonzero: every player owns it
};

// "Rez/cfg/upgrade.csv".
struct _stUpgradeData {
  uint32_t level = 0;  // 1-based
  // Added to attribute a while the player's upgrade level of a is `level`.
  // A zero bonus[a] in the row after the player's level: a is at its maximum.
  float bonus[CAT_COUNT] = {};
  uint32_t price = 0;  // coins to reach this level
};

// "Rez/cfg/levels.csv".
struct _stLevelCfg {
  uint32_t level = 0;  // 1-based: level index + 1
  uint8_t unused = 0;  // column 1, kept but read by no one
  uint32_t winCoins[4] = {};  // won with 0..3 stars
  uint32_t accuracyCoins80 = 0;
  uint32_t accuracyCoins90 = 0;
  uint32_t accuracyCoins100 = 0;
  uint32_t coinItemValue = 0;
  uint32_t comboLinear = 0;
  float comboSquare = 0.f;
  char mission[64] = {};  // at most 63 characters, always terminated
  uint32_t forcedCue = 0;  // 0 = the player's own cue
};
