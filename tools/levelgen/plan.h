#pragma once
// The chapter plan: one line per chapter of what its levels hold, read from
// content/levels/plan.txt. Lines starting with '#' are comments.
//
//   chapter balls cluster awkward shotsPerBall extraShots secondsPerBall
//           closed bonus moving bombs pathStars
//
// balls is a range "min-max" of coloured balls; cluster is the share of
// balls laid in touching groups; awkward the chance that the order ignores
// where the balls lie; closed the fixed block and foul pockets; bonus the
// fixed star, life and coin pockets; moving the pocket items that jump after
// every shot; bombs the bombs on the cloth; pathStars how many of the three
// star items lie on the solver's path (the others lie anywhere).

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
};

std::vector<ChapterPlan> ParsePlan(const std::string& text);
const ChapterPlan* FindChapter(const std::vector<ChapterPlan>& plan, int chapter);

}  // namespace levelgen
