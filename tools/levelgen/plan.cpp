/*
 * Turns the plan table's text into chapter rows and gate settings, then works out from them how
 * often a level should be won. Both parsers read the same text and each passes over the other's
 * rows, so they may run in either order. MostWins builds on TargetRate, so the cap and the target
 * follow the same ramp.
 */
#include "plan.h"

#include <algorithm>
#include <cmath>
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
        c.closed >> c.bonus >> c.moving >> c.bombs >> c.pathStars >> c.reach >> c.gate;
    // Drops a row with a missing or unreadable field, which includes the "gate" rows, as their
    // first word is no chapter number.
    if (!fields) continue;
    // A word that is no number would store 0 here, so 1 is put back.
    if (!(fields >> c.cap)) c.cap = 1.f;
    if (std::sscanf(balls.c_str(), "%d-%d", &c.ballsMin, &c.ballsMax) != 2) continue;
    plan.push_back(c);
  }
  return plan;
}

GateSettings ParseGateSettings(const std::string& text) {
  GateSettings gate;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word, name;
    float value = 0.f;
    // Unknown names change nothing, and a repeated name keeps its last value.
    if (!(fields >> word >> name >> value) || word != "gate") continue;
    if (name == "aim") gate.aim = value;
    if (name == "power") gate.power = value;
    if (name == "think") gate.think = value;
    if (name == "floor") gate.floor = value;
    if (name == "chapterRise") gate.chapterRise = value;
    if (name == "ramp") gate.ramp = value;
    if (name == "tries") gate.tries = static_cast<int>(value);
    if (name == "timeRoom") gate.timeRoom = value;
    if (name == "margin") gate.margin = value;
  }
  return gate;
}

const ChapterPlan* FindChapter(const std::vector<ChapterPlan>& plan, int chapter) {
  for (const ChapterPlan& c : plan) {
    // The pointer leads into the caller's vector and lasts only while that vector is not changed.
    if (c.chapter == chapter) return &c;
  }
  return nullptr;
}

float TargetRate(const ChapterPlan& chapter, const GateSettings& gate, int place) {
  const bool reward = place == 4 || place == 8;
  const float along = reward ? 0.f : static_cast<float>(place) / 9.f;
  // With gate 0.6 and ramp 0.2, place 0 and the reward places get 0.7 and place 9 gets 0.5.
  const float target = chapter.gate + gate.ramp * (0.5f - along);
  return std::clamp(target, gate.floor, 1.f);
}

uint32_t MostWins(const ChapterPlan& chapter, const GateSettings& gate, int place, uint32_t tries) {
  const float n = static_cast<float>(tries);
  // The small offset keeps float error from turning an exact 7 into 8.
  const auto needed = static_cast<uint32_t>(std::ceil(TargetRate(chapter, gate, place) * n - 1e-4f));
  const auto most = static_cast<uint32_t>(std::floor(std::clamp(chapter.cap, 0.f, 1.f) * n + 1e-4f));
  // With 10 tries, a target of 0.7 and a cap of 0.65, needed is 7 and most is 6, so 7 is returned.
  return std::min(tries, std::max(needed, most));
}

}  // namespace levelgen
