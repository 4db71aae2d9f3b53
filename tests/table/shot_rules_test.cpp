// The rules of the shot, the level and the balls as plain objects, without
// a running game: tables of cases on CShotRules and ball_rules.h.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "table/ball_rules.h"
#include "table/shot_rules.h"

namespace {

// Builds rules with a level already started. Both cue bonuses are zero, so `limit` arrives
// unchanged as the cue count and as the seconds on the clock: the default gives 10 cues and 10 s,
// and a test that needs another clock passes 60 or overwrites timeLeft.
CShotRules Level(_eGameMode mode, uint32_t limit = 10) {
  CShotRules rules;
  rules.mode = mode;
  rules.StartLevel(limit, 0.f, 0.f);
  return rules;
}

// Advance() moves the head of the queue into `target`, while Next() looks at the head without
// taking it. Ball 3 is pushed before ball 1, so the order checked is the order of pushing and not
// that of the ball numbers.
TEST(TargetQueue, AdvancesInOrderAndKeepsTheLastTarget) {
  CTargetQueue queue;
  EXPECT_FALSE(queue.Advance());
  EXPECT_EQ(queue.target, kNoPhysicsType);
  queue.Push(PHYSICS_BALL_3);
  queue.Push(PHYSICS_BALL_1);
  ASSERT_TRUE(queue.Advance());
  EXPECT_EQ(queue.target, PHYSICS_BALL_3);
  EXPECT_EQ(queue.Next(), PHYSICS_BALL_1);
  ASSERT_TRUE(queue.Advance());
  EXPECT_EQ(queue.target, PHYSICS_BALL_1);
  EXPECT_EQ(queue.Next(), kNoPhysicsType);
  // Advancing an empty queue reports false and must leave the target alone, so ball 1 stays the
  // target after the last push has been used up.
  EXPECT_FALSE(queue.Advance());
  EXPECT_EQ(queue.target, PHYSICS_BALL_1);
}

TEST(ShotRules, StartLevelAddsTheCueBonusesAndClearsEverything) {
  CShotRules rules;
  // Leftovers of an earlier level are set by hand, each to a value that differs from its reset
  // state, so a field that StartLevel forgets to clear shows up below.
  rules.combo = 4;
  rules.foul = true;
  rules.retryTime = 7.f;
  rules.bombTime = 1.f;
  rules.queue.Push(PHYSICS_BALL_2);
  rules.queue.target = PHYSICS_BALL_5;
  rules.StartLevel(12, 2.6f, 30.f);
  EXPECT_EQ(rules.cueLeft, 14u);  // 12 + 2.6, whole cues
  // The time bonus is added in seconds to the same limit that feeds the cue count: 12 + 30 = 42.
  EXPECT_FLOAT_EQ(rules.timeLeft, 42.f);
  EXPECT_EQ(rules.combo, 0u);
  EXPECT_FALSE(rules.foul);
  EXPECT_FALSE(rules.IsUndoPending());
  EXPECT_EQ(rules.bombTime, 0.f);
  EXPECT_TRUE(rules.queue.next.empty());
  EXPECT_EQ(rules.queue.target, PHYSICS_BALL_5);  // until the first ball of the level is shown
}

// Each row pockets one body during a shot whose target is ball 1. A ball is collected when it is
// the target and the pocket holds no foul item; otherwise the shot is a foul, paid in cues on cue
// levels and in seconds on time levels. A foul raises the shot's cue change to -2 in total, and
// does not add 2 to the strike's 1.
TEST(ShotRules, PocketingJudgedAgainstTheTargetAndThePocketItem) {
  struct Case {
    const char* name;
    _eGameMode mode;
    _ePhysicsType kind;
    _eSlotItem item;
    bool foulBefore;
    bool collected;
    bool timePenalty;
    bool cueFoulShown;
    float timeLeft;     // after, of 60 s with a 20 s penalty
    int32_t cueChange;  // after, from the strike's -1
  } cases[] = {
      {"target, open pocket", GAME_MODE_CUE_LIMIT, PHYSICS_BALL_1, SLOT_ITEM_NONE, false, true, false, false, 60.f, -1},
      {"target, star pocket", GAME_MODE_CUE_LIMIT, PHYSICS_BALL_1, SLOT_ITEM_STAR, false, true, false, false, 60.f, -1},
      {"target, foul pocket", GAME_MODE_CUE_LIMIT, PHYSICS_BALL_1, SLOT_ITEM_FOUL, false, false, false, true, 60.f, -2},
      {"target, moving foul pocket", GAME_MODE_CUE_LIMIT, PHYSICS_BALL_1, SLOT_ITEM_RANDOM_FOUL, false, false, false,
       true, 60.f, -2},
      {"wrong ball, cue level", GAME_MODE_CUE_LIMIT, PHYSICS_BALL_2, SLOT_ITEM_NONE, false, false, false, true, 60.f,
       -2},
      {"white ball, reward cue level", GAME_MODE_REWARD_CUE, PHYSICS_WHITE_BALL, SLOT_ITEM_NONE, false, false, false,
       true, 60.f, -2},
      {"wrong ball, time level", GAME_MODE_TIME_LIMIT, PHYSICS_BALL_2, SLOT_ITEM_NONE, false, false, true, false, 40.f,
       -1},
      {"second foul of a shot, time level: paid once", GAME_MODE_REWARD_TIME, PHYSICS_BALL_2, SLOT_ITEM_NONE, true,
       false, false, false, 60.f, -1},
  };
  for (const Case& c : cases) {
    CShotRules rules = Level(c.mode, 60);
    // Pushing alone does not set the target: Advance() has to follow before ball 1 is the one
    // OnPocket compares with.
    rules.queue.Push(PHYSICS_BALL_1);
    rules.queue.Advance();
    rules.BeginShot();
    // Set after BeginShot, so the row's value is what OnPocket sees whatever the start of a shot
    // does to the flag.
    rules.foul = c.foulBefore;
    // Starting at 1 makes both results visible: a collected ball raises the combo to 2, and a foul
    // brings it back to 0.
    rules.combo = 1;
    // The level is in play, the time is 10 s and a foul costs 20 s, which is where the 40 s of the
    // time level row come from.
    const _stPocketOutcome outcome = rules.OnPocket(c.kind, c.item, true, 10.f, 20.f, 0, 0.f);
    EXPECT_EQ(outcome.collected, c.collected) << c.name;
    EXPECT_EQ(outcome.timePenalty, c.timePenalty) << c.name;
    EXPECT_EQ(outcome.cueFoulShown, c.cueFoulShown) << c.name;
    EXPECT_FLOAT_EQ(rules.timeLeft, c.timeLeft) << c.name;
    EXPECT_EQ(rules.cueChange, c.cueChange) << c.name;
    // This holds for the second foul row too: the flag was already set there and stays set. A new
    // row that collects a ball after a foul would need a column of its own for this.
    EXPECT_EQ(rules.foul, !c.collected) << c.name;
    EXPECT_EQ(rules.combo, c.collected ? 2u : 0u) << c.name;
    EXPECT_EQ(rules.pocketCount, c.collected ? 1u : 0u) << c.name;
    EXPECT_EQ(rules.shotPocketCount, c.collected ? 1u : 0u) << c.name;
    EXPECT_EQ(rules.IsUndoPending(), !c.collected) << c.name;
    if (!c.collected) {
      // The undo is timed from the moment of the foul. The second foul row starts with the flag
      // set but no undo pending, so it also shows that a foul which costs no more time still
      // schedules one.
      EXPECT_FLOAT_EQ(rules.retryTime, 10.f + kUndoDelay) << c.name;
    }
  }
}

// The penalty is taken in full when the clock can pay it, even down to exactly 0 (20 - 20). When
// it cannot, the clock is set to the floor and not reduced to it: 19 s become 3 s, and 2 s rise to
// 3 s.
TEST(ShotRules, FoulPenaltyLeavesThreeSecondsWhenItCostsMoreThanIsLeft) {
  struct Case {
    float before;
    float after;
  } cases[] = {{60.f, 40.f}, {20.f, 0.f}, {19.f, kFoulTimeFloor}, {2.f, kFoulTimeFloor}};
  for (const Case& c : cases) {
    CShotRules rules = Level(GAME_MODE_TIME_LIMIT, 60);
    rules.timeLeft = c.before;
    // No target was ever queued and the pocket is open, so ball 2 is a foul simply because it is
    // not the target.
    rules.OnPocket(PHYSICS_BALL_2, SLOT_ITEM_NONE, true, 0.f, 20.f, 0, 0.f);
    EXPECT_FLOAT_EQ(rules.timeLeft, c.after) << c.before;
  }
}

TEST(ShotRules, AFoulAfterTheLevelEndedSetsNoUndo) {
  CShotRules rules = Level(GAME_MODE_CUE_LIMIT);
  // The third argument says whether the level is still in play. With false the foul is recorded,
  // but no retry time is set, so nothing can roll back a table whose level is over.
  rules.OnPocket(PHYSICS_BALL_2, SLOT_ITEM_NONE, false, 3.f, 20.f, 0, 0.f);
  EXPECT_TRUE(rules.foul);
  EXPECT_FALSE(rules.IsUndoPending());
}

// TakeDueUndo both asks and consumes: the call that returns true also clears the pending undo, so
// a caller polling each frame runs it once. With nothing pending it returns false however late the
// time is.
TEST(ShotRules, TheUndoFallsDueOnceAfterItsTime) {
  CShotRules rules = Level(GAME_MODE_CUE_LIMIT);
  EXPECT_FALSE(rules.TakeDueUndo(100.f));
  rules.OnPocket(PHYSICS_BALL_2, SLOT_ITEM_NONE, true, 1.f, 20.f, 0, 0.f);
  EXPECT_FALSE(rules.TakeDueUndo(6.f));  // due strictly after 1 + 5
  EXPECT_TRUE(rules.TakeDueUndo(6.01f));
  EXPECT_FALSE(rules.IsUndoPending());
  EXPECT_FALSE(rules.TakeDueUndo(7.f));
}

// A combo of at least the minimum adds (combo - 1) x linear + combo x combo x square, cut to whole
// coins. In the last row that is 3 x 0 + 16 x 0.25 = 4 on top of 7. A shorter combo adds nothing.
TEST(ShotRules, CombosCloseIntoTheBonus) {
  struct Case {
    uint32_t combo;
    uint32_t minimum;
    uint32_t bonusBefore;
    uint32_t linear;
    float square;
    uint32_t bonusAfter;
  } cases[] = {
      {0, 1, 5, 10, 1.f, 5},                    // nothing running
      {1, 2, 5, 10, 1.f, 5},                    // below the shot's minimum
      {1, 1, 5, 10, 1.f, 5 + 0 + 1},            // the level's end counts a single pocket
      {3, 2, 0, 10, 0.5f, 2 * 10 + 4},          // (3 - 1) x 10 + 9 x 0.5 = 24.5, whole coins
      {4, 2, 7, 0, 0.25f, 7 + 4},
  };
  for (const Case& c : cases) {
    CShotRules rules;
    rules.combo = c.combo;
    rules.comboBonus = c.bonusBefore;
    rules.CloseCombo(c.minimum, c.linear, c.square);
    EXPECT_EQ(rules.comboBonus, c.bonusAfter) << c.combo << " of at least " << c.minimum;
    // The combo is cleared even when it was too short to pay, so it cannot carry over into the
    // next shot.
    EXPECT_EQ(rules.combo, 0u);
  }
}

// Two tables: bodies hit on the table through OnDeskItem, then items lying in pockets through
// CollectPocketItem. A bomb is the one desk item here that counts as a foul; it takes the whole
// cue count or cuts the clock to the floor, and on a time level it leaves the clock alone if the
// shot was already fouled.
TEST(ShotRules, DeskItemsAndPocketItemsCount) {
  struct Case {
    const char* name;
    _eGameMode mode;
    bool foulBefore;
    _ePhysicsType kind;
    _eItemGain gain;
    int32_t cueChange;
    float timeLeft;
  } cases[] = {
      {"bomb, cue level: every cue", GAME_MODE_CUE_LIMIT, false, PHYSICS_BOMB, ITEM_GAIN_BOMB, -10, 60.f},
      {"bomb, time level: three seconds", GAME_MODE_TIME_LIMIT, false, PHYSICS_BOMB, ITEM_GAIN_BOMB, -1,
       kFoulTimeFloor},
      {"bomb after a foul, time level", GAME_MODE_TIME_LIMIT, true, PHYSICS_BOMB, ITEM_GAIN_BOMB, -1, 60.f},
      {"star", GAME_MODE_CUE_LIMIT, false, PHYSICS_STAR, ITEM_GAIN_STAR, -1, 60.f},
      {"life", GAME_MODE_REWARD_TIME, false, PHYSICS_LIFE, ITEM_GAIN_LIFE, -1, 60.f},
      {"coins", GAME_MODE_REWARD_CUE, false, PHYSICS_MONEY, ITEM_GAIN_MONEY, -1, 60.f},
      {"a ball is no item", GAME_MODE_CUE_LIMIT, false, PHYSICS_BALL_1, ITEM_GAIN_NONE, -1, 60.f},
  };
  for (const Case& c : cases) {
    CShotRules rules = Level(c.mode);
    // Replaces the 10 s that Level() gave. The cue count stays at 10, which is why the bomb row
    // expects -10: the bomb's change replaces the strike's -1 and is not added to it.
    rules.timeLeft = 60.f;
    rules.BeginShot();
    rules.foul = c.foulBefore;
    EXPECT_EQ(rules.OnDeskItem(c.kind), c.gain) << c.name;
    EXPECT_EQ(rules.cueChange, c.cueChange) << c.name;
    EXPECT_FLOAT_EQ(rules.timeLeft, c.timeLeft) << c.name;
    EXPECT_EQ(rules.foul, c.foulBefore || c.gain == ITEM_GAIN_BOMB) << c.name;
    EXPECT_EQ(rules.starCount, c.gain == ITEM_GAIN_STAR ? 1u : 0u) << c.name;
    EXPECT_EQ(rules.lifeItemCount, c.gain == ITEM_GAIN_LIFE ? 1u : 0u) << c.name;
    EXPECT_EQ(rules.moneyItemCount, c.gain == ITEM_GAIN_MONEY ? 1u : 0u) << c.name;
  }

  // A moving item pays the same as its fixed twin. Block and foul items are no gain; the foul item
  // has its effect in OnPocket instead.
  const struct {
    _eSlotItem item;
    _eItemGain gain;
  } pocketItems[] = {
      {SLOT_ITEM_NONE, ITEM_GAIN_NONE},         {SLOT_ITEM_BLOCK, ITEM_GAIN_NONE},
      {SLOT_ITEM_FOUL, ITEM_GAIN_NONE},         {SLOT_ITEM_STAR, ITEM_GAIN_STAR},
      {SLOT_ITEM_RANDOM_STAR, ITEM_GAIN_STAR},  {SLOT_ITEM_LIFE, ITEM_GAIN_LIFE},
      {SLOT_ITEM_RANDOM_LIFE, ITEM_GAIN_LIFE},  {SLOT_ITEM_MONEY, ITEM_GAIN_MONEY},
      {SLOT_ITEM_RANDOM_MONEY, ITEM_GAIN_MONEY},
  };
  for (const auto& c : pocketItems) {
    CShotRules rules;
    EXPECT_EQ(rules.CollectPocketItem(c.item), c.gain) << c.item;
  }
}

// The count is unsigned, so a change larger than what is left must stop at 0 and not wrap: 1 cue
// with a foul's -2 gives 0. The level is lost when the change uses up the last cue, but 0 cues
// with a change of 0 is not reported as a loss.
TEST(ShotRules, CueCountAtTheEndOfAShot) {
  struct Case {
    uint32_t before;
    int32_t delta;
    uint32_t after;
    bool lost;
  } cases[] = {
      {5, kStrikeCueCost, 4, false}, {5, kFoulCueCost, 3, false}, {2, kFoulCueCost, 0, true},
      {1, kStrikeCueCost, 0, true},  {1, kFoulCueCost, 0, true},  {3, 2, 5, false},
      {4, -4, 0, true},              {0, 0, 0, false},
  };
  for (const Case& c : cases) {
    CShotRules rules;
    rules.cueLeft = c.before;
    EXPECT_EQ(rules.ApplyCueChange(c.delta), c.lost) << c.before << " " << c.delta;
    EXPECT_EQ(rules.cueLeft, c.after) << c.before << " " << c.delta;
  }
}

// Each row ticks half a second. Reaching exactly 0 already loses (0.5 - 0.5). The clock stands
// still when the one body remaining is the white ball and the shot is clean, so a cleared table
// cannot time out; after a foul the undo will bring balls back, so it keeps running.
TEST(ShotRules, CountdownRunsOutAndStopsForAClearedTable) {
  struct Case {
    const char* name;
    _eGameMode mode;
    float before;
    uint32_t remaining;
    bool onlyWhite;
    bool foul;
    float after;
    bool lost;
  } cases[] = {
      {"runs", GAME_MODE_TIME_LIMIT, 10.f, 3, false, false, 9.5f, false},
      {"runs out", GAME_MODE_TIME_LIMIT, 0.5f, 3, false, false, 0.f, true},
      {"a cue level has none", GAME_MODE_CUE_LIMIT, 10.f, 3, false, false, 10.f, false},
      {"white ball alone, clean", GAME_MODE_REWARD_TIME, 10.f, 1, true, false, 10.f, false},
      {"white ball alone after a foul", GAME_MODE_TIME_LIMIT, 10.f, 1, true, true, 9.5f, false},
      {"one coloured ball left", GAME_MODE_TIME_LIMIT, 10.f, 1, false, false, 9.5f, false},
  };
  for (const Case& c : cases) {
    CShotRules rules = Level(c.mode);
    rules.timeLeft = c.before;
    rules.foul = c.foul;
    EXPECT_EQ(rules.TickCountdown(0.5f, c.remaining, c.onlyWhite), c.lost) << c.name;
    EXPECT_FLOAT_EQ(rules.timeLeft, c.after) << c.name;
  }
}

// The remaining count includes the white ball, so 1 means a cleared table. A win is decided before
// the cue is looked at, and needs a clean shot. Otherwise a resting table ends the shot once:
// after the cue is shown again the answer is waiting. Without the white ball there is no verdict,
// even at rest.
TEST(ShotRules, RestCheckWinsOrEndsTheShot) {
  struct Case {
    const char* name;
    bool playing;
    bool resting;
    bool white;
    uint32_t remaining;
    bool foul;
    bool cueVisible;
    _eRestCheck check;
  } cases[] = {
      {"won", true, true, true, 1, false, false, REST_CHECK_WIN},
      {"won with the cue up", true, true, true, 1, false, true, REST_CHECK_WIN},
      {"white alone after a foul: the undo comes", true, true, true, 1, true, false, REST_CHECK_SHOT_ENDED},
      {"balls left", true, true, true, 3, false, false, REST_CHECK_SHOT_ENDED},
      {"cue already up", true, true, true, 3, false, true, REST_CHECK_WAITING},
      {"still rolling", true, false, true, 1, false, false, REST_CHECK_NONE},
      {"white ball pocketed", true, true, false, 2, true, false, REST_CHECK_NONE},
      {"level over", false, true, true, 1, false, false, REST_CHECK_NONE},
  };
  for (const Case& c : cases) {
    CShotRules rules;
    rules.foul = c.foul;
    EXPECT_EQ(rules.CheckRest(c.playing, c.resting, c.white, c.remaining, c.cueVisible), c.check) << c.name;
  }
}

TEST(ShotRules, BombClockShowsItsFramesAndLosesAfterOnePointSix) {
  CShotRules rules;
  rules.SetOffBomb();
  std::vector<uint32_t> frames;
  int fades = 0;
  int frame = 0;
  int lostAt = -1;
  // The bound of 200 frames keeps the test finite if the bomb never reports a loss; lostAt then
  // stays -1 and the last check fails.
  for (; frame < 200 && lostAt < 0; ++frame) {
    const _stBombStep step = rules.TickBomb(1.f / 60.f);
    // Keeps a picture number only when it changes, so the list shows the order of the pictures and
    // would reveal a skipped or repeated one.
    if (frames.empty() || frames.back() != step.frame) frames.push_back(step.frame);
    fades += step.fade ? 1 : 0;
    if (step.lose) lostAt = frame;
  }
  EXPECT_EQ(frames, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(fades, 1);
  // The index counts from 0, so 95 is the 96th tick. One tick earlier the clock stands at 0.01 +
  // 95/60, about 1.593 s, still short of the limit.
  EXPECT_EQ(lostAt, 95);  // 0.01 + 96 frames of 1/60 s passes 1.6 s
}

// TrayStart remembers the last start it gave out. If that start is still ahead, the next ball goes
// one second behind it; otherwise it goes half a second from now. At 2.2 the last start is 3.5,
// hence 4.5; by 10 the tray is idle again.
TEST(ShotRules, TrayBallsStartHalfASecondAfterOrOneSecondApart) {
  CShotRules rules;
  EXPECT_FLOAT_EQ(rules.TrayStart(2.f), 2.5f);
  EXPECT_FLOAT_EQ(rules.TrayStart(2.1f), 3.5f);  // the one before has not started yet
  EXPECT_FLOAT_EQ(rules.TrayStart(2.2f), 4.5f);
  EXPECT_FLOAT_EQ(rules.TrayStart(10.f), 10.5f);
  EXPECT_EQ(rules.TakeTraySlot(PHYSICS_BALL_1), 0u);
  EXPECT_EQ(rules.TakeTraySlot(PHYSICS_WHITE_BALL), 1u);  // takes no place
  EXPECT_EQ(rules.TakeTraySlot(PHYSICS_BALL_2), 1u);
  EXPECT_EQ(rules.trayCount, 2u);
}

// Win coins are picked by the star count, accuracy coins by the share of shots that pocketed a
// ball, with exactly 90 and 80 percent reaching their steps. The first row adds up as 40 + 3 + 5 =
// 48; the cue bonus of 0.5 does not change the whole coins.
TEST(ShotRules, WhatALevelPays) {
  _stLevelCfg row;
  row.winCoins[0] = 10;
  row.winCoins[1] = 20;
  row.winCoins[2] = 30;
  row.winCoins[3] = 40;
  row.accuracyCoins80 = 1;
  row.accuracyCoins90 = 2;
  row.accuracyCoins100 = 3;
  row.coinItemValue = 7;
  struct Case {
    const char* name;
    bool win;
    uint32_t stars;
    uint32_t shots;
    uint32_t pockets;
    uint32_t levelCoins;
    uint32_t accuracyCoins;
    uint32_t total;  // with a combo bonus of 5 and a cue bonus of 0.5
  } cases[] = {
      {"three stars, every shot in", true, 3, 4, 4, 40, 3, 48},
      {"one star, nine in ten", true, 1, 10, 9, 20, 2, 27},
      {"no star, four in five", true, 0, 5, 4, 10, 1, 16},
      {"below eighty percent", true, 2, 10, 7, 30, 0, 35},
      {"a loss pays nothing", false, 0, 4, 4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CShotRules rules;
    rules.shotCount = c.shots;
    rules.pocketCount = c.pockets;
    rules.comboBonus = 5;
    rules.moneyItemCount = 2;
    rules.lifeItemCount = 1;
    const _stLevelReward reward = rules.ComputeLevelReward(c.win, c.stars, &row, 0.5f);
    // Accuracy is reported for a lost level too: the loss row still expects 100 while its coins
    // are all 0.
    EXPECT_FLOAT_EQ(reward.accuracy, 100.f * static_cast<float>(c.pockets) / static_cast<float>(c.shots)) << c.name;
    EXPECT_EQ(reward.levelCoins, c.levelCoins) << c.name;
    EXPECT_EQ(reward.accuracyCoins, c.accuracyCoins) << c.name;
    EXPECT_EQ(reward.total, c.total) << c.name;
    // Two coin items worth 7 each. They are reported apart from `total`, which does not contain
    // them.
    EXPECT_EQ(reward.itemCoins, c.win ? 14u : 0u) << c.name;
    EXPECT_EQ(reward.itemLives, c.win ? 1u : 0u) << c.name;
  }
  CShotRules none;
  // A missing level row must be accepted and pays nothing. The check after it covers a level
  // without a shot, where the division by the shot count has to be avoided.
  EXPECT_EQ(none.ComputeLevelReward(true, 3, nullptr, 0.f).total, 0u);
  EXPECT_EQ(none.ComputeLevelReward(true, 3, &row, 0.f).accuracy, 0.f);  // no shot
}

TEST(ShotRules, OnlyARewardLevelIsLostOnAFoul) {
  const struct {
    _eGameMode mode;
    bool foul;
    bool lost;
  } cases[] = {{GAME_MODE_REWARD_CUE, true, true},   {GAME_MODE_REWARD_TIME, true, true},
               {GAME_MODE_REWARD_CUE, false, false}, {GAME_MODE_CUE_LIMIT, true, false},
               {GAME_MODE_TIME_LIMIT, true, false}};
  for (const auto& c : cases) {
    CShotRules rules;
    rules.mode = c.mode;
    rules.foul = c.foul;
    EXPECT_EQ(rules.FoulLosesLevel(), c.lost) << c.mode << " " << c.foul;
  }
}

// The number collected may go past three, but the stars awarded stop there, which keeps them
// within the four entries of winCoins. A loss awards none.
TEST(ShotRules, WonStarsAreCountedUpToThree) {
  CShotRules rules;
  const uint32_t counts[] = {0, 1, 3, 5};
  const uint32_t won[] = {0, 1, 3, 3};
  for (int i = 0; i < 4; ++i) {
    rules.starCount = counts[i];
    EXPECT_EQ(rules.WonStars(true), won[i]);
    EXPECT_EQ(rules.WonStars(false), 0u);
  }
}

// The pockets of moving items count as free, so here 1, 2, 3 and 5 are free while the block and
// the coins hold 0 and 4. With draws 3 and 2 the star takes the fourth free pocket, 5; of the
// remaining 1, 2, 3 the foul item takes the third and so lands where it was.
TEST(PocketItems, FixedItemsStayAndMovingOnesTakeFreePockets) {
  const _eSlotItem items[6] = {SLOT_ITEM_BLOCK,       SLOT_ITEM_RANDOM_STAR, SLOT_ITEM_NONE,
                               SLOT_ITEM_RANDOM_FOUL, SLOT_ITEM_MONEY,       SLOT_ITEM_NONE};
  struct Case {
    std::vector<uint32_t> draws;  // what the draw returns, in turn
    _eSlotItem next[6];
  } cases[] = {
      // Free pockets 1, 2, 3, 5: the star takes the first, the foul item the
      // first of those left.
      {{0, 0}, {SLOT_ITEM_BLOCK, SLOT_ITEM_RANDOM_STAR, SLOT_ITEM_RANDOM_FOUL, SLOT_ITEM_NONE, SLOT_ITEM_MONEY,
                SLOT_ITEM_NONE}},
      {{3, 2}, {SLOT_ITEM_BLOCK, SLOT_ITEM_NONE, SLOT_ITEM_NONE, SLOT_ITEM_RANDOM_FOUL, SLOT_ITEM_MONEY,
                SLOT_ITEM_RANDOM_STAR}},
  };
  for (const Case& c : cases) {
    size_t turn = 0;
    std::vector<uint32_t> bounds;
    _eSlotItem next[6];
    // The draw is scripted in place of a random one. It also records the bound it was asked for,
    // and a row must list one draw for each moving item, as the index is not checked.
    NextPocketItems(items, next, [&](uint32_t n) {
      bounds.push_back(n);
      return c.draws[turn++];
    });
    // The second bound is smaller because a pocket already taken leaves the free list; this is
    // what keeps two moving items out of one pocket.
    EXPECT_EQ(bounds, (std::vector<uint32_t>{4, 3}));
    for (int p = 0; p < 6; ++p) EXPECT_EQ(next[p], c.next[p]) << "pocket " << p;
  }
}

// Slow balls are damped more: the factor climbs in a straight line towards 1 at rest, while a fast
// ball or a fast spin gets the base value. BrakeAndRest looks at the speed alone, so the spinning
// ball at 0.5 is still braked. When braking ends in a stop, `braked` is false although the speed
// was reduced, and a resting ball stays at 0 instead of going negative.
TEST(BallRules, RollingResistanceAndRest) {
  struct Case {
    const char* name;
    float w;
    float v;
    float damping;
    float speed;
    bool braked;
    bool stop;
  } cases[] = {
      {"fast: base damping, no brake", 0.f, 20.f, kBaseDamping, 20.f, false, false},
      {"fast spin: base damping", 20.f, 0.5f, kBaseDamping, 0.5f - kCrawlBrake * kWorldStep, true, false},
      {"above a pixel a frame: no brake", 0.f, 2.f, ((30.f - 2.f) / 30.f) * 0.5f + 0.5f, 2.f, false, false},
      {"crawling: braked", 0.f, 1.f, ((30.f - 1.f) / 30.f) * 0.5f + 0.5f, 1.f - kCrawlBrake * kWorldStep, true,
       false},
      {"braked below the rest speed: stops", 0.f, 0.2f, ((30.f - 0.2f) / 30.f) * 0.5f + 0.5f,
       0.2f - kCrawlBrake * kWorldStep, false, true},
      {"resting", 0.f, 0.f, 1.f, 0.f, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(RollingDamping(c.w, c.v), c.damping) << c.name;
    const _stRestStep step = BrakeAndRest(c.v);
    EXPECT_FLOAT_EQ(step.speed, c.speed) << c.name;
    EXPECT_EQ(step.braked, c.braked) << c.name;
    EXPECT_EQ(step.stop, c.stop) << c.name;
  }
}

// Distances are measured from the table centre at (480, 287). Reaching 464 across or 247 up or
// down already counts as off, while 463.9 and 246.9 do not. The pocket reach is strict as well:
// 21.9 is inside, 22 is not.
TEST(BallRules, OffTableAndReach) {
  struct Case {
    float x;
    float y;
    bool off;
  } cases[] = {
      {480.f, 287.f, false},          {480.f + 463.9f, 287.f, false}, {480.f + 464.f, 287.f, true},
      {480.f - 464.5f, 287.f, true},  {480.f, 287.f + 246.9f, false}, {480.f, 287.f - 247.f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOffTable(c.x, c.y), c.off) << c.x << ", " << c.y;
  EXPECT_TRUE(InPocketReach(100.f, 100.f, 121.9f, 100.f));
  EXPECT_FALSE(InPocketReach(100.f, 100.f, 122.f, 100.f));
  EXPECT_EQ(kDeskItemReach, 20.f);
}

TEST(BallRules, FollowTurnsTheMomentumTowardsTheAimAndDrawAgainstIt) {
  struct Case {
    const char* name;
    float cut;    // degrees
    bool follow;
    float after[2];  // momentum after the impulse, from (0, 4) aimed along (1, 0)
  } cases[] = {
      {"thin hit, follow: all along the aim", 0.f, true, {4.f, 0.f}},
      {"thin hit, draw: all back", 0.f, false, {-4.f, 0.f}},
      {"half-full hit keeps half", 45.f, true, {2.f, 2.f}},
      {"a full hit keeps at most 95 percent", 90.f, false, {-0.2f, 3.8f}},
  };
  for (const Case& c : cases) {
    float ix = 0.f;
    float iy = 0.f;
    // The aim is passed with length 3 on purpose of the check: the results match a unit aim, so
    // its length must not scale the impulse.
    FollowDrawImpulse(0.f, 4.f, 3.f, 0.f, c.cut, c.follow, &ix, &iy);
    EXPECT_NEAR(ix, c.after[0], 1e-5f) << c.name;
    // The function returns a change and not the new momentum, so the starting 4 is added here; the
    // x part started at 0 and needs nothing added.
    EXPECT_NEAR(4.f + iy, c.after[1], 1e-5f) << c.name;
  }
}

}  // namespace
