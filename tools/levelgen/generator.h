#pragma once
// The level generator: lays out one level of a chapter from the chapter
// plan and a seed, places its desk items around the solver's winning path,
// and writes its mission line. Everything it draws comes from one seeded
// generator of its own, so the same seed gives the same level on every
// machine.

#include <cstdint>
#include <string>
#include <vector>

#include "layout.h"
#include "plan.h"
#include "solver.h"

namespace levelgen {

class Random {
 public:
  explicit Random(uint64_t seed) : m_state(seed) {}
  uint64_t Next();
  // Uniform in [0, 1).
  double Unit();
  // Uniform in [lo, hi].
  int Range(int lo, int hi);
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t m_state;
};

uint64_t MixSeed(uint64_t seed, uint64_t a, uint64_t b);

// The mode of a level from its place in the chapter: places 1, 2, 4, 6, 8
// and 10 limit the shots, 3 and 7 the time, 5 is a reward level with shots
// and 9 a reward level against the clock.
int ModeForLevel(int level);

// The balls, pocket items, mode and limit of level index `level`; no desk
// items yet. `easier` (0, 1, 2 ...) takes balls off and adds shots for
// layouts that failed before.
Layout MakeLayout(const ChapterPlan& plan, int level, uint64_t seed, int easier);

// Solver limits that leave the player the margin: at most `margin` of the
// shots or of the time.
SolverOptions MarginOptions(const Layout& layout, float margin);

// Places the star, life and coin items and the bombs. Reward levels get
// every item on the path of the solution (`trace`), so the solution takes
// them all; the other levels get plan.pathStars stars on it and the rest
// anywhere. Bombs keep clear of every ball's path, and as far as they can
// of `strayTrace`, the paths the noisy player's balls took on the layout
// (its misses included). False when no room.
bool PlaceDeskItems(Layout& layout, const ChapterPlan& plan, const std::vector<TracePoint>& trace, uint64_t seed,
                    const std::vector<TracePoint>& strayTrace = {});

// The mission line shown on the table: what the level asks, at most 63
// characters, no commas. `loanPrefix` keeps a "Cue N on loan:" lead.
std::string MissionText(const Layout& layout, const std::string& loanPrefix);

int ColouredBalls(const Layout& layout);

}  // namespace levelgen
