/*
 * Keeps the score of a level as plain state that the caller drives by events. StartLevel resets
 * the counters and BeginShot opens a shot; pocketings and desk items then change the counts, the
 * foul flag and the cue charge, which waits in cueChange until the caller passes it to
 * ApplyCueChange. The foul flag ties the parts together: it limits the time penalty to one a shot,
 * blocks the win in CheckRest and keeps the countdown running on a cleared table.
 */
#include "table/shot_rules.h"

bool CTargetQueue::Advance() {
  if (next.empty()) return false;
  target = next.front();
  next.erase(next.begin());
  return true;
}

void CShotRules::StartLevel(uint32_t limit, float cueBonus, float timeBonus) {
  // The cast drops a fraction of the bonus: 10 plus 1.5 gives 11 cues, while the clock keeps 11.5
  // seconds.
  cueLeft = static_cast<uint32_t>(static_cast<float>(limit) + cueBonus);
  timeLeft = static_cast<float>(limit) + timeBonus;
  combo = 0;
  shotPocketCount = 0;
  shotCount = 0;
  pocketCount = 0;
  comboBonus = 0;
  starCount = 0;
  lifeItemCount = 0;
  moneyItemCount = 0;
  trayCount = 0;
  cueChange = 0;
  foul = false;
  retryTime = 0.f;
  bombTime = 0.f;
  lastPocketTime = 0.f;
  // The target stays what it was until the first ball of the new queue
  // takes its place.
  queue.Clear();
}

void CShotRules::BeginShot() {
  foul = false;
  cueChange = kStrikeCueCost;
  shotPocketCount = 0;
  ++shotCount;
}

_stPocketOutcome CShotRules::OnPocket(_ePhysicsType kind, _eSlotItem item, bool playing, float playTime,
                                      float foulPenalty, uint32_t comboLinear, float comboSquare) {
  _stPocketOutcome outcome;
  if (!IsFoulSlotItem(item) && kind == queue.target) {
    outcome.collected = true;
    ++combo;
    ++shotPocketCount;
    ++pocketCount;
    return outcome;
  }

  // A later foul replaces the pending undo: fouls at 10 s and 12 s leave one, due at 17 s.
  if (playing) retryTime = playTime + kUndoDelay;
  CloseCombo(kShotComboMinimum, comboLinear, comboSquare);
  if (IsTimeMode(mode)) {
    // The flag still speaks for what happened earlier in the shot; set before this test, it would
    // cancel every penalty.
    if (!foul) {
      if (timeLeft >= foulPenalty) {
        timeLeft -= foulPenalty;
      } else {
        timeLeft = kFoulTimeFloor;
      }
      outcome.timePenalty = true;
    }
  } else {
    outcome.cueFoulShown = IsCueMode(mode);
    // Overwrites the strike's -1 instead of adding to it, so the foul costs two cues in all, not
    // three.
    cueChange = kFoulCueCost;
  }
  foul = true;
  return outcome;
}

void CShotRules::CloseCombo(uint32_t minimum, uint32_t linear, float square) {
  // The second test keeps combo - 1 from wrapping when `minimum` is 0. A combo of 3 with linear 10
  // and square 2 adds 2 * 10 + 9 * 2 = 38.
  if (combo >= minimum && combo > 0) {
    const float bonus = static_cast<float>(comboBonus + (combo - 1) * linear) +
                        static_cast<float>(combo * combo) * square;
    comboBonus = static_cast<uint32_t>(bonus);
  }
  combo = 0;
}

_eItemGain CShotRules::OnDeskItem(_ePhysicsType kind) {
  switch (kind) {
    case PHYSICS_BOMB:
      if (IsCueMode(mode)) {
        cueChange = -static_cast<int32_t>(cueLeft);
      } else if (IsTimeMode(mode) && !foul) {
        timeLeft = kFoulTimeFloor;
      }
      foul = true;
      return ITEM_GAIN_BOMB;
    case PHYSICS_STAR:
      ++starCount;
      return ITEM_GAIN_STAR;
    case PHYSICS_LIFE:
      ++lifeItemCount;
      return ITEM_GAIN_LIFE;
    case PHYSICS_MONEY:
      ++moneyItemCount;
      return ITEM_GAIN_MONEY;
    default:
      return ITEM_GAIN_NONE;
  }
}

_eItemGain CShotRules::CollectPocketItem(_eSlotItem item) {
  switch (item) {
    case SLOT_ITEM_STAR:
    case SLOT_ITEM_RANDOM_STAR:
      ++starCount;
      return ITEM_GAIN_STAR;
    case SLOT_ITEM_LIFE:
    case SLOT_ITEM_RANDOM_LIFE:
      ++lifeItemCount;
      return ITEM_GAIN_LIFE;
    case SLOT_ITEM_MONEY:
    case SLOT_ITEM_RANDOM_MONEY:
      ++moneyItemCount;
      return ITEM_GAIN_MONEY;
    default:
      return ITEM_GAIN_NONE;
  }
}

bool CShotRules::ApplyCueChange(int32_t delta) {
  if (delta >= 0) {
    cueLeft += static_cast<uint32_t>(delta);
    return false;
  }
  // Widened first, because negating the lowest int32_t would overflow.
  const uint32_t cost = static_cast<uint32_t>(-static_cast<int64_t>(delta));
  if (cost < cueLeft) {
    cueLeft -= cost;
    return false;
  }
  cueLeft = 0;
  return true;
}

bool CShotRules::TickCountdown(float dt, uint32_t remaining, bool onlyWhite) {
  if (!IsTimeMode(mode)) return false;
  if (!foul && remaining == 1 && onlyWhite) return false;
  if (timeLeft > dt) {
    timeLeft -= dt;
    return false;
  }
  timeLeft = 0.f;
  return true;
}

_eRestCheck CShotRules::CheckRest(bool playing, bool allResting, bool whiteOnTable, uint32_t remaining,
                                  bool cueVisible) const {
  if (!playing || !allResting || !whiteOnTable) return REST_CHECK_NONE;
  if (remaining == 1 && !foul) return REST_CHECK_WIN;
  return cueVisible ? REST_CHECK_WAITING : REST_CHECK_SHOT_ENDED;
}

_stBombStep CShotRules::TickBomb(float dt) {
  _stBombStep step;
  const float before = bombTime;
  bombTime += dt;
  step.frame = static_cast<uint32_t>(bombTime * 1000.f) / kBombFrameMs;
  if (step.frame > kBombLastFrame) step.frame = kBombLastFrame;
  // True only in the step that crosses the mark, such as 0.59 to 0.61, so the fade starts once.
  step.fade = before <= kBombFadeTime && kBombFadeTime < bombTime;
  step.lose = bombTime > kBombLoseTime;
  return step;
}

float CShotRules::TrayStart(float playTime) {
  // Balls pocketed at 10.0 and 10.2 start at 10.5 and 11.5: the second queues behind the first,
  // whose start still lies ahead.
  const float start = lastPocketTime > playTime ? lastPocketTime + kTrayNextDelay : playTime + kTrayFirstDelay;
  lastPocketTime = start;
  return start;
}

uint32_t CShotRules::TakeTraySlot(_ePhysicsType kind) {
  const uint32_t slot = trayCount;
  // The white ball is given the next free place without using it up.
  if (kind != PHYSICS_WHITE_BALL) ++trayCount;
  return slot;
}

bool CShotRules::TakeDueUndo(float playTime) {
  // Zero means no undo and has to be ruled out first, since it is also less than any running
  // clock.
  if (retryTime == 0.f || !(retryTime < playTime)) return false;
  retryTime = 0.f;
  return true;
}

_stLevelReward CShotRules::ComputeLevelReward(bool win, uint32_t stars, const _stLevelCfg* row,
                                              float cueReward) const {
  _stLevelReward reward;
  if (shotCount > 0) {
    reward.accuracy = static_cast<float>(pocketCount) / static_cast<float>(shotCount) * 100.f;
  }
  // Accuracy is filled in before this return, so a lost level still reports it.
  if (!win || !row) return reward;
  reward.levelCoins = row->winCoins[stars < 3 ? stars : 3];
  if (reward.accuracy >= 100.f) {
    reward.accuracyCoins = row->accuracyCoins100;
  } else if (reward.accuracy >= 90.f) {
    reward.accuracyCoins = row->accuracyCoins90;
  } else if (reward.accuracy >= 80.f) {
    reward.accuracyCoins = row->accuracyCoins80;
  }
  reward.comboCoins = comboBonus;
  reward.cueBonus = cueReward;
  reward.total = static_cast<uint32_t>(
      static_cast<float>(reward.levelCoins + reward.accuracyCoins + reward.comboCoins) + reward.cueBonus);
  reward.itemCoins = moneyItemCount * row->coinItemValue;
  reward.itemLives = lifeItemCount;
  return reward;
}
