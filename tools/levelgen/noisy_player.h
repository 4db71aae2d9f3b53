#pragma once
// The noisy player: a stand-in for a person, playing a level through the
// real game the way the solver does, but with a player's hand. At every
// table it tries the solver's candidate shots, prefers the ones that still
// pot when the aim and the power are a little off, and then strikes the
// chosen one with a random error: the aim turned by a uniform amount in
// [-A, +A] degrees and the power scaled by a uniform factor in [1-P, 1+P].
// It thinks T seconds before each shot, and in the time modes the clock runs
// while it does. Every try draws its own sequence of moving pocket items.
//
// A try counts as a win only when the level is won with at least one star
// (a level won without a star is not passed in the game).

#include <cstdint>
#include <vector>

#include "solver.h"
#include "table_session.h"

namespace levelgen {

struct NoiseSettings {
  float aimError = 0.5f;     // A, degrees either way
  float powerError = 0.1f;   // P, share of the power either way
  float thinkSeconds = 8.f;  // T, before every shot
};

enum class TryEnd : uint8_t { kWon, kWonNoStar, kOutOfShots, kOutOfTime, kBomb, kRewardFoul, kStuck };
const char* TryEndName(TryEnd end);

struct TryResult {
  TryEnd end = TryEnd::kStuck;
  uint32_t stars = 0;       // at the end of the level, at most 3
  uint32_t shots = 0;       // strikes made
  uint32_t frames = 0;      // level frames at the end
  bool Won() const { return end == TryEnd::kWon; }
};

// One try at level index `level` (its layout file installed in the
// session), every draw taken from `seed`. `trace`, when given, receives
// the position of every ball every third frame of its shots, as the
// solver's replay records them.
TryResult PlayNoisyTry(TableSession& session, int level, const NoiseSettings& noise, uint64_t seed,
                       std::vector<TracePoint>* trace = nullptr);

// Many tries of one level and what they add up to.
struct LevelTries {
  int level = -1;
  int mode = 0;
  uint32_t tries = 0;
  uint32_t wins = 0;              // won with a star
  uint32_t stars[4] = {0, 0, 0, 0};  // wins by stars
  uint32_t ends[7] = {0, 0, 0, 0, 0, 0, 0};  // tries by TryEnd
  float medianWinSeconds = 0.f;   // level time at the win, over the wins
  float worstWinSeconds = 0.f;
  float Rate() const { return tries ? static_cast<float>(wins) / static_cast<float>(tries) : 0.f; }
};

// `tries` tries with seeds drawn from `seed`. With `decideAt` (a win rate,
// 0..1) it stops as soon as whether the rate of all `tries` reaches it is
// settled; `tries` in the result then counts the tries played. `trace`
// gathers the ball paths of every try (see PlayNoisyTry). With `mostWins`
// as well, the rate must also stay at or under mostWins of `tries`, and it
// stops once both are settled (or either has failed).
LevelTries PlayNoisyTries(TableSession& session, int level, const NoiseSettings& noise, uint32_t tries, uint64_t seed,
                          float decideAt = -1.f, std::vector<TracePoint>* trace = nullptr,
                          uint32_t mostWins = UINT32_MAX);

}  // namespace levelgen
