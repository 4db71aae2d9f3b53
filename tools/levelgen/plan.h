#pragma once
// The chapter plan and the gate: one table, content/levels/plan.txt, of what
// the levels of each chapter hold and how often the noisy player must win
// them. Lines starting with '#' are comments. Chapter rows:
//
//   chapter balls cluster awkward shotsPerBall extraShots secondsPerBall
//           closed bonus moving bombs pathStars reach gate
//
// balls is a range "min-max" of coloured balls (rising over the chapter);
// cluster is the share of balls laid in touching groups; awkward the chance
// that the order ignores where the balls lie; closed the fixed block and foul
// pockets; bonus the fixed star, life and coin pockets; moving the pocket
// items that jump after every shot (stars, lives and coins: they never close
// a pocket, so a solution wins whatever their sequence); bombs the bombs on
// the cloth; pathStars how many of the three star items lie on the solver's
// path (the others lie anywhere); reach the farthest a ball may lie from a
// pocket, in pixels (0: anywhere), which keeps the first chapters' shots
// short; gate the noisy player's mean win rate the chapter must reach;
// cap (optional, 1 when left out) the highest win rate a made level of the
// chapter may show when judged, so that a chapter does not overshoot the
// one before it.
//
// "gate NAME VALUE" rows hold the rest of the gate and the generator's
// settings for it (see GateSettings).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

struct ChapterPlan {
  int chapter = 0;  // 1-based
  int ballsMin = 1, ballsMax = 1;
  float cluster = 0.f;
  float awkward = 0.f;
  float shotsPerBall = 2.f;
  int extraShots = 2;
  float secondsPerBall = 15.f;
  int closed = 0;
  int bonus = 0;
  int moving = 0;
  int bombs = 0;
  int pathStars = 3;
  int reach = 0;
  float gate = 0.f;
  float cap = 1.f;
};

struct GateSettings {
  float aim = 0.5f;          // the noisy player's aim error, degrees either way
  float power = 0.1f;        // its power error, share either way
  float think = 8.f;         // seconds it thinks before each shot
  float floor = 0.15f;       // no level below this win rate
  float chapterRise = 0.05f; // a chapter's mean at most this above the one before
  float ramp = 0.2f;         // the first level's target above the last's
  int tries = 10;            // tries that judge a made level
  float timeRoom = 1.25f;    // time limit over the noisy player's slowest win
  float margin = 0.7f;       // share of the limit the solver's proof may use
};

std::vector<ChapterPlan> ParsePlan(const std::string& text);
GateSettings ParseGateSettings(const std::string& text);
const ChapterPlan* FindChapter(const std::vector<ChapterPlan>& plan, int chapter);

// The win rate the noisy player must reach on the level at `place` (0..9)
// of a chapter: the chapter's gate plus half the ramp at its first level,
// minus half at its last, never under the floor; reward levels (places 4
// and 8) are breathers at the top of the ramp.
float TargetRate(const ChapterPlan& chapter, const GateSettings& gate, int place);

// The most of `tries` judging tries a made level of the chapter may win:
// its cap, never under what its target needs.
uint32_t MostWins(const ChapterPlan& chapter, const GateSettings& gate, int place, uint32_t tries);

}  // namespace levelgen
