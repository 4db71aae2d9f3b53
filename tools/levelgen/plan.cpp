#include "plan.h"

#include <cstdio>
#include <sstream>

namespace levelgen {

std::vector<ChapterPlan> ParsePlan(const std::string& text) {
  std::vector<ChapterPlan> plan;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    ChapterPlan c;
    std::istringstream fields(line);
    std::string balls;
    fields >> c.chapter >> balls >> c.cluster >> c.awkward >> c.shotsPerBall >> c.extraShots >> c.secondsPerBall >>
        c.closed >> c.bonus >> c.moving >> c.bombs >> c.pathStars;
    if (!fields) continue;
    if (std::sscanf(balls.c_str(), "%d-%d", &c.ballsMin, &c.ballsMax) != 2) continue;
    plan.push_back(c);
  }
  return plan;
}

const ChapterPlan* FindChapter(const std::vector<ChapterPlan>& plan, int chapter) {
  for (const ChapterPlan& c : plan) {
    if (c.chapter == chapter) return &c;
  }
  return nullptr;
}

}  // namespace levelgen
