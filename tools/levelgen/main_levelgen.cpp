// pocket_levelgen: makes and proves the levels of chapters 2-30.
//
//   pocket_levelgen solve --package DIR --layout FILE --level N
//   pocket_levelgen generate --package DIR --plan FILE --out DIR [--seed S] [--jobs J] [--levels A-B]
//   pocket_levelgen replay --package DIR --levels DIR [--jobs J]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layout.h"
#include "solver.h"
#include "table_session.h"

namespace {

const char* Arg(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return fallback;
}

int Solve(int argc, char** argv) {
  const std::string package = Arg(argc, argv, "--package", "build/package");
  const int level = std::atoi(Arg(argc, argv, "--level", "0"));
  const char* layoutPath = Arg(argc, argv, "--layout", nullptr);
  levelgen::TableSession session(package);
  if (!session.Ready()) {
    std::fprintf(stderr, "levelgen: the game did not start from %s\n", package.c_str());
    return 1;
  }
  if (layoutPath) session.InstallLayout(level, levelgen::ReadTextFile(layoutPath));
  if (std::getenv("LEVELGEN_PROBE")) {
    const bool begun = session.Begin(level);
    const levelgen::TableState st = session.State();
    std::printf("begin %d can %d target %d balls %zu\n", begun, session.CanStrike(), st.target, st.balls.size());
    for (const auto& b : st.balls) std::printf("  %d %.1f %.1f\n", b.kind, b.x, b.y);
  }
  if (const char* sweep = std::getenv("LEVELGEN_SWEEP")) {
    float from = 0, to = 0, step = 0.1f, power = 0.4f;
    std::sscanf(sweep, "%f:%f:%f:%f", &from, &to, &step, &power);
    for (float a = from; a <= to; a += step) {
      session.Begin(level);
      session.Strike({0, a, power, 0});
      const levelgen::ShotResult r = session.RunShot(1800, false);
      const levelgen::TableState st = session.State();
      std::printf("%.2f: pockets %u foul %d won %d", a, r.pockets, r.foul, r.won);
      for (const auto& b : st.balls) std::printf("  [%d %.0f %.0f]", b.kind, b.x, b.y);
      std::printf("\n");
    }
    return 0;
  }
  levelgen::SolverOptions options;
  options.maxShots = static_cast<uint32_t>(std::atoi(Arg(argc, argv, "--max-shots", "0")));
  options.simBudget = static_cast<uint32_t>(std::atoi(Arg(argc, argv, "--budget", "3000")));
  const auto start = std::chrono::steady_clock::now();
  const levelgen::SolveResult result = levelgen::SolveLevel(session, level, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("level %d: %s in %zu shots, %u frames; %u simulated (%.1f/s), success share %.2f, tolerance %.2f\n",
              level + 1, result.won ? "won" : "not won", result.shots.size(), result.framesToWin, result.simulated,
              result.simulated / seconds, result.SuccessShare(), result.MinTolerance());
  if (result.won) {
    std::vector<levelgen::Shot> shots;
    for (const auto& s : result.shots) shots.push_back(s.shot);
    uint32_t frames = 0;
    const bool replayed = levelgen::ReplayShots(session, level, shots, &frames);
    std::printf("replay: %s at frame %u\n", replayed ? "won" : "FAILED", frames);
  }
  return result.won ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pocket_levelgen solve|generate|replay ...\n");
    return 1;
  }
  const std::string command = argv[1];
  if (command == "solve") return Solve(argc, argv);
  std::fprintf(stderr, "levelgen: unknown command %s\n", command.c_str());
  return 1;
}
