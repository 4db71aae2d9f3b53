#pragma once
// A level layout as the generator, the solver and the contact sheet see it:
// the mode, the mode's limit, the balls and desk items in layout order and
// the six pocket items. Written and read in the game's element scheme,
// "Level%dBall%dType" and friends (see src/data/data_levels.cpp).

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

// Ball and item codes of the layouts (the game's _ePhysicsType values).
constexpr int kWhiteBall = 8;
constexpr int kBomb = 9;
constexpr int kStar = 10;
constexpr int kLife = 11;
constexpr int kMoney = 12;

// Pocket item codes (the game's _eSlotItem values).
enum SlotCode : int {
  kSlotNone = 0,
  kSlotBlock = 1,
  kSlotFoul = 2,
  kSlotStar = 3,
  kSlotLife = 4,
  kSlotMoney = 5,
  kSlotRandomBlock = 6,
  kSlotRandomFoul = 7,
  kSlotRandomStar = 8,
  kSlotRandomLife = 9,
  kSlotRandomMoney = 10,
};

// Mode codes (the game's _eGameMode values).
enum ModeCode : int { kModeCue = 0, kModeTime = 1, kModeRewardCue = 2, kModeRewardTime = 3 };

inline bool IsTimeMode(int mode) { return (mode & ~2) == 1; }
inline bool IsRewardMode(int mode) { return mode == kModeRewardCue || mode == kModeRewardTime; }
// A pocket a target may be sent into: not closed and not a foul pocket.
inline bool IsOpenSlot(int slot) {
  return slot != kSlotBlock && slot != kSlotFoul && slot != kSlotRandomBlock && slot != kSlotRandomFoul;
}

struct LayoutBall {
  int kind = 0;
  int x = 0;  // whole pixels of the 960 x 640 design frame, origin bottom-left
  int y = 0;
};

struct Layout {
  int level = 0;  // 0-based level index
  int mode = kModeCue;
  int limit = 0;  // cue shots or seconds
  std::vector<LayoutBall> balls;
  std::array<int, 6> slots{};
  std::string comment;  // one line, written as an XML comment
};

std::string WriteLayoutXml(const Layout& layout);
// Reads a layout of level index `level` written in the element scheme;
// nothing when the text is not such a document.
std::optional<Layout> ParseLayoutXml(const std::string& text, int level);

std::string ReadTextFile(const std::string& path);
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace levelgen
