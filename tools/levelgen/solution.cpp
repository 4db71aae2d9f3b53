/*
 * Saves a solved level as lines of a key and its values, and reads them back into the same
 * structure. The writer and the parser share the key names and the order of the fields in a shot
 * row, so a change to one needs the same change in the other. ShotsOf then reduces a solution to
 * the plain strikes that ReplayShots takes.
 */
#include "solution.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace levelgen {

std::string SolutionFileName(int level) { return "solution" + std::to_string(level + 1) + ".txt"; }

std::string WriteSolution(const Solution& s) {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "# Level %d: the shots that win it, replayed by the levels test.\n", s.level + 1);
  out += line;
  // The level row holds the 0-based index, while the comment above it and the file name count from
  // 1.
  std::snprintf(line, sizeof line, "level %d\nmode %d\nlimit %d\nballs %d\nframes %u\n", s.level, s.mode, s.limit,
                s.balls, s.framesToWin);
  out += line;
  // These figures are rounded, so they do not come back exactly as the solver had them.
  std::snprintf(line, sizeof line, "success-share %.3f\naim-tolerance %.2f\nstars %u\n", s.successShare,
                s.aimTolerance, s.stars);
  out += line;
  out += "# shot: frame angle power spin pockets tolerance\n";
  for (const SolvedShot& shot : s.shots) {
    std::snprintf(line, sizeof line, "shot %u %a %a %d %u %.2f\n", shot.shot.frame, static_cast<double>(shot.shot.angle),
                  static_cast<double>(shot.shot.power), shot.shot.spin, shot.pockets, shot.tolerance);
    out += line;
  }
  return out;
}

std::optional<Solution> ParseSolution(const std::string& text) {
  Solution s;
  bool haveLevel = false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Skips the '#' lines that WriteSolution adds for human readers.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "level") {
      fields >> s.level;
      haveLevel = true;
    } else if (key == "mode") {
      fields >> s.mode;
    } else if (key == "limit") {
      fields >> s.limit;
    } else if (key == "balls") {
      fields >> s.balls;
    } else if (key == "frames") {
      fields >> s.framesToWin;
    } else if (key == "success-share") {
      fields >> s.successShare;
    } else if (key == "aim-tolerance") {
      fields >> s.aimTolerance;
    } else if (key == "stars") {
      fields >> s.stars;
    } else if (key == "shot") {
      SolvedShot shot;
      // Read as words first, since stream extraction into a float does not reliably accept the
      // hexadecimal form; strtof does.
      std::string angle, power;
      fields >> shot.shot.frame >> angle >> power >> shot.shot.spin >> shot.pockets >> shot.tolerance;
      // One bad shot rejects the whole solution, because the later shots rely on the table it
      // leaves.
      if (!fields) return std::nullopt;
      shot.shot.angle = std::strtof(angle.c_str(), nullptr);
      shot.shot.power = std::strtof(power.c_str(), nullptr);
      s.shots.push_back(shot);
    }
  }
  // Other rows may be absent and leave their defaults, but a replay needs a level and at least one
  // shot.
  if (!haveLevel || s.shots.empty()) return std::nullopt;
  return s;
}

std::vector<Shot> ShotsOf(const Solution& solution) {
  std::vector<Shot> shots;
  // Keeps the order, as a replay steps forward to the frame of each shot in turn.
  for (const SolvedShot& s : solution.shots) shots.push_back(s.shot);
  return shots;
}

}  // namespace levelgen
