#pragma once
// The rules of a shot and of a level, apart from the table screen: the
// queue of target balls, pocketing and fouls, combos, the cue count and the
// countdown with their penalties, desk and pocket items, the bomb clock, the
// ball tray's timing, the undo's timing, the end-of-shot and end-of-level
// checks and the reward. Plain data and arithmetic: no engine, no physics.
// CGuiWorldLayer owns one CShotRules and calls it; the pictures and sounds
// of what it decides stay on the layer.
//
// Times are seconds of the level's play clock; counts are whole balls,
// shots and items.

#include <cstdint>
#include <vector>

#include "data/data_tables.h"
#include "table/table_types.h"

// ---- Numbers of the rules ----

// A foul's undo comes this long after the foul.
constexpr float kUndoDelay = 5.f;
// What is left of the countdown after a bomb, or after a foul that costs
// more than is left.
constexpr float kFoulTimeFloor = 3.f;
// A strike costs one cue (paid when the shot ends), a foul two.
constexpr int32_t kStrikeCueCost = -1;
constexpr int32_t kFoulCueCost = -2;
// A shot without a pocketing closes a combo of at least this many; the end
// of a level closes any combo.
constexpr uint32_t kShotComboMinimum = 2;
constexpr uint32_t kLevelComboMinimum = 1;
// The bomb: its blast frames, the moment its last frame starts to fade, and
// the moment the level is lost. A set-off bomb's clock starts just above 0
// (0 means no bomb).
constexpr float kBombClockStart = 0.01f;
constexpr uint32_t kBombFrameMs = 150;
constexpr uint32_t kBombLastFrame = 3;
constexpr float kBombFadeTime = 0.6f;
constexpr float kBombLoseTime = 1.6f;
// The tray: a ball starts rolling in this long after its pocketing, or this
// long after the ball before it when they drop in quick succession.
constexpr float kTrayFirstDelay = 0.5f;
constexpr float kTrayNextDelay = 1.0f;
// Won stars are counted up to three.
constexpr uint32_t kMaxStars = 3;
// A clean shot ending a combo of more than this many is praised aloud; one
// of more than kComboShownAbove pocketed in the shot shows "combo".
constexpr uint32_t kPraisedComboAbove = 2;
constexpr uint32_t kComboShownAbove = 1;

// The balls due, in order: the target, then the ones waiting.
struct CTargetQueue {
  std::vector<_ePhysicsType> next;          // waiting to become the target
  _ePhysicsType target = kNoPhysicsType;

  void Clear() { next.clear(); }
  void Push(_ePhysicsType kind) { next.push_back(kind); }
  // The first waiting ball becomes the target; false (and nothing changes)
  // when none waits.
  bool Advance();
  // The ball after the target; kNoPhysicsType when none waits.
  _ePhysicsType Next() const { return next.empty() ? kNoPhysicsType : next.front(); }
};

// What a pocketing did, for the layer's pictures and sounds.
struct _stPocketOutcome {
  bool collected = false;      // the target went in an open pocket: counts, takes its item
  bool timePenalty = false;    // a first foul of a time level: the countdown paid
  bool cueFoulShown = false;   // a foul of a cue level: "foul" shown at the pocket
};

// What a bomb or a pocket item gave.
enum _eItemGain { ITEM_GAIN_NONE, ITEM_GAIN_STAR, ITEM_GAIN_LIFE, ITEM_GAIN_MONEY, ITEM_GAIN_BOMB };

// Where a level stands once every ball on the table rests.
enum _eRestCheck {
  REST_CHECK_NONE,       // not playing, a ball rolls, or the white ball is off the table
  REST_CHECK_WIN,        // only the white ball is left and the last shot was clean
  REST_CHECK_SHOT_ENDED, // the shot is over: the cue comes back
  REST_CHECK_WAITING,    // the cue already shows: nothing to do
};

// One frame of the bomb clock.
struct _stBombStep {
  uint32_t frame = 0;    // blast picture shown
  bool fade = false;     // the last picture starts fading this frame
  bool lose = false;     // the blast ends the level
};

// The coins of a finished level, row by row as the result panel shows them.
struct _stLevelReward {
  uint32_t levelCoins = 0;     // winCoins of the stars
  float accuracy = 0.f;        // percent; 0 without a shot
  uint32_t accuracyCoins = 0;
  uint32_t comboCoins = 0;
  float cueBonus = 0.f;        // the cue's reward attribute
  uint32_t total = 0;          // what the rows add up to
  uint32_t itemCoins = 0;      // coin items taken x coinItemValue, paid besides
  uint32_t itemLives = 0;
};

class CShotRules {
 public:
  // ---- State (the layer shows it under its own member names) ----
  _eGameMode mode = GAME_MODE_CUE_LIMIT;
  CTargetQueue queue;
  uint32_t cueLeft = 0;
  float timeLeft = 180.f;
  uint32_t combo = 0;
  uint32_t shotPocketCount = 0;
  uint32_t shotCount = 0;
  uint32_t pocketCount = 0;
  uint32_t comboBonus = 0;
  uint32_t starCount = 0;
  uint32_t moneyItemCount = 0;
  uint32_t lifeItemCount = 0;
  int32_t cueChange = 0;       // paid when the shot ends
  bool foul = false;
  float retryTime = 0.f;       // play clock of the pending undo, 0 = none
  float bombTime = 0.f;        // since the bomb went off, 0 = none
  float lastPocketTime = 0.f;  // tray start of the last pocketed ball
  uint32_t trayCount = 0;      // coloured balls rolled into the tray

  // A level starts: counters, fouls, clocks and the queue are cleared.
  // `limit` is the level's cue count or seconds, `cueBonus` and `timeBonus`
  // what the cue adds to them.
  // (The mode is set by the caller before.)
  void StartLevel(uint32_t limit, float cueBonus, float timeBonus);

  // A strike: the shot is clean until it fouls and costs a cue.
  void BeginShot();

  // A ball went into `item`'s pocket (SLOT_ITEM_NONE off the table). The
  // target in an open pocket counts and continues the combo; anything else
  // is a foul: the undo is due kUndoDelay after `playTime` (while
  // `playing`), the combo closes (with the level row's combo numbers), and
  // the level pays: `foulPenalty` seconds of a time level (once a shot),
  // two cues otherwise.
  _stPocketOutcome OnPocket(_ePhysicsType kind, _eSlotItem item, bool playing, float playTime,
                            float foulPenalty, uint32_t comboLinear, float comboSquare);

  // A running combo of at least `minimum` pockets is paid into the bonus
  // (the level row's `linear` per pocket after the first plus `square` x
  // the combo squared); the combo starts again.
  void CloseCombo(uint32_t minimum, uint32_t linear, float square);

  // A ball ran over a desk item: stars, lives and coins count; the bomb is a
  // foul that costs every cue left, or the countdown down to kFoulTimeFloor.
  _eItemGain OnDeskItem(_ePhysicsType kind);
  // A target ball dropped into a pocket with `item`.
  _eItemGain CollectPocketItem(_eSlotItem item);

  // The cue count changes by `delta` at the end of a shot; true when the
  // level is lost (no cue left).
  bool ApplyCueChange(int32_t delta);

  // One frame of a time level's countdown; true when the time ran out. The
  // clock stops once the table is cleared without a foul.
  bool TickCountdown(float dt, uint32_t remaining, bool onlyWhite);

  // The check made every frame: `remaining` balls (and, in reward modes,
  // desk items) left on the table.
  _eRestCheck CheckRest(bool playing, bool allResting, bool whiteOnTable, uint32_t remaining,
                        bool cueVisible) const;

  // The bomb goes off; its clock starts.
  void SetOffBomb() { bombTime = kBombClockStart; }
  // One frame of the bomb clock (only while it runs).
  _stBombStep TickBomb(float dt);

  // The play-clock time a ball pocketed at `playTime` starts into the tray.
  float TrayStart(float playTime);
  // The tray place of a ball starting into it now; only coloured balls
  // take a place.
  uint32_t TakeTraySlot(_ePhysicsType kind);

  // A reward level is lost on any foul, once the shot has ended.
  bool FoulLosesLevel() const { return IsRewardMode(mode) && foul; }

  // A fouled shot waits for its undo.
  bool IsUndoPending() const { return retryTime != 0.f; }
  // The undo is due at `playTime`: true once, and the pending undo clears.
  bool TakeDueUndo(float playTime);

  // The stars a finished level earns.
  uint32_t WonStars(bool win) const { return win ? (starCount < kMaxStars ? starCount : kMaxStars) : 0; }
  // The reward of a finished level with `stars`; zero on a loss or without
  // a level row. `cueReward` is the cue's reward attribute.
  _stLevelReward ComputeLevelReward(bool win, uint32_t stars, const _stLevelCfg* row, float cueReward) const;
};

// ---- Pocket items that move ----

// Where the pocket items go after a shot: fixed items stay, moving ones
// each jump to a pocket without a fixed item, drawn by `draw(n)` (a number
// in 0..n-1) in pocket order.
template <typename Draw>
void NextPocketItems(const _eSlotItem (&items)[6], _eSlotItem (&next)[6], Draw draw) {
  uint32_t freePockets[6];
  uint32_t freeCount = 0;
  for (uint32_t p = 0; p < 6; ++p) {
    if (IsFixedSlotItem(items[p])) {
      next[p] = items[p];
    } else {
      next[p] = SLOT_ITEM_NONE;
      freePockets[freeCount++] = p;
    }
  }
  for (uint32_t p = 0; p < 6; ++p) {
    if (!IsMovingSlotItem(items[p]) || freeCount == 0) continue;
    const uint32_t r = draw(freeCount);
    next[freePockets[r]] = items[p];
    for (uint32_t k = r; k + 1 < freeCount; ++k) freePockets[k] = freePockets[k + 1];
    --freeCount;
  }
}
