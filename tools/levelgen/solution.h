#pragma once
// A level's proven solution and its difficulty figures, one small text file
// per level under content/levels/solutions/ ("solution%d.txt", numbered like
// the layout files). Angles and powers are written as hexadecimal floats so
// that a replay strikes with exactly the values the solver used.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "solver.h"

namespace levelgen {

struct Solution {
  int level = 0;  // 0-based level index
  int mode = 0;
  int limit = 0;
  int balls = 0;               // coloured balls of the layout
  uint32_t framesToWin = 0;
  float successShare = 0.f;    // share of sampled shots that potted without a foul
  float aimTolerance = 0.f;    // the median tolerance of the winning shots, degrees
  uint32_t stars = 0;          // stars the solution collects
  std::vector<SolvedShot> shots;
};

std::string SolutionFileName(int level);  // "solution11.txt" for index 10
std::string WriteSolution(const Solution& solution);
std::optional<Solution> ParseSolution(const std::string& text);
std::vector<Shot> ShotsOf(const Solution& solution);

}  // namespace levelgen
