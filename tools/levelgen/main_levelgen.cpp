// pocket_levelgen: makes and proves the levels of chapters 2-30.
//
//   pocket_levelgen solve --package DIR --layout FILE --level N
//   pocket_levelgen generate --package DIR --plan FILE --out DIR [--seed S] [--jobs J] [--levels A-B]
//       [--reprove]   (levels 11-300 keep their layouts and are proven again)
//       [--csv content/cfg/levels.csv]   (levels 1-10 keep their layouts and
//                                        are only solved; --csv rewrites the
//                                        mission lines of the levels made)
//   pocket_levelgen report [--levels DIR]   the difficulty curve as Markdown
//   pocket_levelgen noisy --package DIR [--levels-dir DIR] [--levels A-B] [--tries N]
//       [--aim A] [--power P] [--think T] [--seed S] [--jobs J] [--timed]
//       [--plan content/levels/plan.txt]
//       the noisy player's win rate of every level and every chapter, and
//       each chapter against the gate of the plan (A in degrees, P a share
//       of the power, T seconds before each shot)

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generator.h"
#include "layout.h"
#include "level_job.h"
#include "noisy_player.h"
#include "plan.h"
#include "solution.h"
#include "solver.h"
#include "table_session.h"

namespace {

// The search starts at index 2, since argv[1] is the command. Every later word is compared, so a
// flag may stand anywhere among the options.
bool HasFlag(int argc, char** argv, const char* name) {
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

// Returns the word after the first match, or `fallback` when the name is absent or is the last
// word and so has no value. The result points into argv or at `fallback` itself, so nothing is to
// be freed, and it is null only where the caller passed null.
const char* Arg(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return fallback;
}

// Here --level is the zero-based index: --level 11 solves the level printed as 12. Exit codes are
// 0 for a win, 2 for no win and 1 when the game did not start.
int Solve(int argc, char** argv) {
  const std::string package = Arg(argc, argv, "--package", "build/package");
  const int level = std::atoi(Arg(argc, argv, "--level", "0"));
  const char* layoutPath = Arg(argc, argv, "--layout", nullptr);
  levelgen::TableSession session(package);
  if (!session.Ready()) {
    std::fprintf(stderr, "levelgen: the game did not start from %s\n", package.c_str());
    return 1;
  }
  // Without --layout nothing is installed, and the solver plays what the session already has for
  // this level.
  if (layoutPath) session.InstallLayout(level, levelgen::ReadTextFile(layoutPath));
  // A fan of shots from the level's start, one by one, with where the balls
  // stop: how pocket mouths were measured.
  if (const char* sweep = std::getenv("LEVELGEN_SWEEP")) {
    // The variable reads from:to:step:power. Parts left out keep these defaults, because sscanf
    // writes only what it converts: "10:12:0.5" shoots at 10, 10.5, 11, 11.5 and 12 with power
    // 0.4.
    float from = 0, to = 0, step = 0.1f, power = 0.4f;
    std::sscanf(sweep, "%f:%f:%f:%f", &from, &to, &step, &power);
    for (float a = from; a <= to; a += step) {
      // The level is begun again for every angle; otherwise each shot would start from the table
      // the last one left.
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
  // The shots found are played once more on their own, as a check that they win without the search
  // around them. The outcome is only printed; the exit code follows the solver's result.
  if (result.won) {
    std::vector<levelgen::Shot> shots;
    for (const auto& s : result.shots) shots.push_back(s.shot);
    uint32_t frames = 0;
    const bool replayed = levelgen::ReplayShots(session, level, shots, &frames);
    std::printf("replay: %s at frame %u\n", replayed ? "won" : "FAILED", frames);
  }
  return result.won ? 0 : 2;
}


// Empty lines are kept, a last line without a newline still counts, and a final newline adds no
// extra entry. Carriage returns are dropped, so "a\r\n\r\nb" gives "a", "" and "b", and a file
// joined again has plain newlines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Every comma splits and quotes mean nothing here, so a cell must not hold a comma. Empty cells
// are kept, which holds the column numbers steady: "a,,b," gives four cells, the second and the
// last of them empty.
std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (char c : line) {
    if (c == ',') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(cell);
  return cells;
}

// The exact reverse of SplitCells: cells that were not changed come back byte for byte.
std::string JoinCells(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
  return line;
}

// The "Cue N on loan:" lead of a mission whose level lends a cue.
std::string LoanPrefix(const std::string& mission) {
  // The 8 is the length of "on loan:", so the cut falls right after the colon. In "Cue 3 on loan:
  // win" the match is at 6 and the first 14 characters, "Cue 3 on loan:", are returned without the
  // space after them.
  const size_t colon = mission.find("on loan:");
  return colon == std::string::npos ? std::string() : mission.substr(0, colon + 8);
}

// The level is a zero-based index, one less than the number in the file names. RunJob looks at
// keepLayout before reprove, and Generate never sets both.
struct Job {
  int level = 0;
  bool keepLayout = false;  // the hand-made first chapter: only solved
  bool reprove = false;     // --reprove: a made level proven again on its layout
};

// One level, in its own worker process. Returns the exit code.
int RunJob(levelgen::TableSession& session, const std::vector<levelgen::ChapterPlan>& plan,
           const levelgen::GateSettings& gate, const Job& job, uint64_t seed, const std::string& levelsDir) {
  // This comes before any play: the session is a forked copy of the parent's, and several workers
  // run side by side.
  session.UseOwnWritableDir();
  const levelgen::JobResult result =
      job.keepLayout ? levelgen::SolveLevelFile(session, job.level, levelsDir)
      : job.reprove  ? levelgen::ReproveLevelFile(session, job.level, levelsDir, gate)
                     : levelgen::GenerateLevelFiles(session, plan, gate, job.level, seed, levelsDir);
  // The enum values serve as exit codes. The parent takes 0 as success and anything else as a
  // failed level.
  return static_cast<int>(result);
}

// Both numbers must be there and in order: "11-20" passes, while "7", "0-5" and "20-11" fail. A
// failed call may already have changed `from` or `to`, so callers must stop rather than go on with
// them.
bool ParseRange(const char* text, int& from, int& to) {
  return std::sscanf(text, "%d-%d", &from, &to) == 2 && from >= 1 && to >= from;
}

// The parent starts the game once, forks one worker for each level, collects their exit codes and
// then rewrites the mission lines from the layouts on disk. It returns 1 when it could not begin
// and 2 when a level failed.
int Generate(int argc, char** argv) {
  using namespace levelgen;
  const std::string package = Arg(argc, argv, "--package", "build/package");
  const std::string planPath = Arg(argc, argv, "--plan", "content/levels/plan.txt");
  const std::string levelsDir = Arg(argc, argv, "--out", "content/levels");
  const std::string csvPath = Arg(argc, argv, "--csv", "");
  const uint64_t seed = std::strtoull(Arg(argc, argv, "--seed", "1"), nullptr, 10);
  int jobsMax = std::atoi(Arg(argc, argv, "--jobs", "0"));
  // Zero, a negative number or text that is no number means one worker for each processor online.
  // The lower bound of 1 also covers sysconf answering -1.
  if (jobsMax <= 0) jobsMax = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  // The default range leaves out the first ten levels; they are solved only when --levels names
  // them.
  int from = 11, to = 300;
  if (!ParseRange(Arg(argc, argv, "--levels", "11-300"), from, to)) {
    std::fprintf(stderr, "levelgen: --levels takes A-B (1-based)\n");
    return 1;
  }
  const std::vector<ChapterPlan> plan = ParsePlan(ReadTextFile(planPath));
  const GateSettings gate = ParseGateSettings(ReadTextFile(planPath));
  if (plan.empty()) {
    std::fprintf(stderr, "levelgen: no chapters in %s\n", planPath.c_str());
    return 1;
  }
  // Made before any worker is forked, so the folder is there when they write. The call makes the
  // levels folder too, as its parent.
  std::filesystem::create_directories(levelsDir + "/solutions");
  // Started before the forks, so each worker inherits a running game and does not pay for the
  // start again.
  TableSession session(package);
  if (!session.Ready()) {
    std::fprintf(stderr, "levelgen: the game did not start from %s\n", package.c_str());
    return 1;
  }
  std::vector<Job> jobs;
  const bool reprove = HasFlag(argc, argv, "--reprove");
  // --missions: only the mission lines of the levels already in the folder.
  const bool missionsOnly = HasFlag(argc, argv, "--missions");
  // With --levels 9-12 --reprove, levels 9 and 10 are solved as they stand and 11 and 12 are
  // proven again. With --missions the list stays empty, so the worker loop is passed over and only
  // the csv step has work.
  for (int n = from; n <= to && !missionsOnly; ++n) jobs.push_back({n - 1, n <= 10, reprove && n > 10});
  // In order: a run cut short leaves the first chapters made.

  const auto start = std::chrono::steady_clock::now();
  std::map<pid_t, Job> running;
  std::vector<int> failed;
  size_t next = 0;
  // Fills the free places, then waits for one worker to end before filling again. The loop is over
  // when no job is left to start and none is running.
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && static_cast<int>(running.size()) < jobsMax) {
      const Job job = jobs[next++];
      // Each level's layout file in the overlay is its own, so workers share it.
      if (job.keepLayout) session.InstallLayout(job.level, ReadTextFile(levelsDir + "/data" + std::to_string(job.level + 1) + ".xml"));
      const pid_t pid = fork();
      // The child leaves through _exit, which runs no exit handlers and flushes no stdio buffers.
      // Both are copies of the parent's, and a plain exit would print its pending text a second
      // time.
      if (pid == 0) _exit(RunJob(session, plan, gate, job, seed, levelsDir));
      if (pid > 0) running[pid] = job;
    }
    int status = 0;
    // Takes whichever worker ends first, so one slow level does not hold up the others. Progress
    // lines and the failed list therefore follow the order of finishing, not the level order.
    const pid_t done = wait(&status);
    if (done <= 0) break;
    const Job job = running[done];
    running.erase(done);
    // A worker killed by a signal has no exit code, so WIFEXITED is asked first; such a level
    // counts as failed.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) failed.push_back(job.level + 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[%6.1f s] level %d %s\n", seconds, job.level + 1, ok ? "done" : "FAILED");
    // Shows progress at once when the output goes to a file or a pipe, and leaves the buffer empty
    // before the next fork.
    std::fflush(stdout);
  }

  // Mission lines that say what each level asks.
  if (!csvPath.empty()) {
    std::vector<std::string> lines = SplitLines(ReadTextFile(csvPath));
    for (std::string& line : lines) {
      std::vector<std::string> cells = SplitCells(line);
      // Cells 12 and 13 are read below, so shorter rows pass through as they are. A heading row
      // has no number in its first cell, reads as 0 and is passed over by the next test.
      if (cells.size() < 14) continue;
      const int number = std::atoi(cells[0].c_str());
      if (number < 11 || number < from || number > to) continue;
      const std::optional<Layout> layout =
          ParseLayoutXml(ReadTextFile(levelsDir + "/data" + std::to_string(number) + ".xml"), number - 1);
      // A row whose layout cannot be parsed keeps its old mission.
      if (!layout) continue;
      // The lead is taken from the old mission text before the next line replaces it, and only
      // when cell 13 holds a number other than 0.
      const std::string prefix = std::atoi(cells[13].c_str()) != 0 ? LoanPrefix(cells[12]) : std::string();
      cells[12] = MissionText(*layout, prefix);
      line = JoinCells(cells);
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    WriteTextFile(csvPath, text);
  }
  std::printf("%zu levels, %zu failed", jobs.size(), failed.size());
  for (int n : failed) std::printf(" %d", n);
  std::printf("\n");
  return failed.empty() ? 0 : 2;
}


// The difficulty curve per chapter, as a Markdown table.
int Report(int argc, char** argv) {
  using namespace levelgen;
  // In this command --levels names a folder; generate and noisy take a range of levels under the
  // same name.
  const std::string levelsDir = Arg(argc, argv, "--levels", "content/levels");
  std::printf("| chapter | balls | shot limit | time limit (s) | shots needed | shot share of limit | time used | "
              "success share | aim tolerance (deg) | closed / moving pockets | bombs |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (int chapter = 1; chapter <= 30; ++chapter) {
    // Limits and shares are summed apart for the two modes, since a limit counts shots in one and
    // seconds in the other, and a mean over both would say nothing.
    int ballsMin = 99, ballsMax = 0, cueLevels = 0, timeLevels = 0, bombs = 0, closed = 0, moving = 0, count = 0;
    double balls = 0, cueLimit = 0, timeLimit = 0, shots = 0, shotShare = 0, timeShare = 0, success = 0;
    std::vector<float> tolerances;
    // Chapter 2 covers the indexes 10 to 19, that is data11.xml to data20.xml.
    for (int level = (chapter - 1) * 10; level < chapter * 10; ++level) {
      const std::optional<Layout> layout =
          ParseLayoutXml(ReadTextFile(levelsDir + "/data" + std::to_string(level + 1) + ".xml"), level);
      const std::optional<Solution> solution =
          ParseSolution(ReadTextFile(levelsDir + "/solutions/" + SolutionFileName(level)));
      // A level needs both its layout and its solution to count; otherwise it stays out of every
      // mean and total.
      if (!layout || !solution) continue;
      ++count;
      const int n = ColouredBalls(*layout);
      ballsMin = std::min(ballsMin, n);
      ballsMax = std::max(ballsMax, n);
      balls += n;
      shots += static_cast<double>(solution->shots.size());
      success += solution->successShare;
      tolerances.push_back(solution->aimTolerance);
      if (IsTimeMode(layout->mode)) {
        ++timeLevels;
        timeLimit += layout->limit;
        // Frames become seconds at 60 a second: a win after 1800 frames under a limit of 60 s uses
        // 30 s, a share of 0.5. The shares are averaged level by level, so a long limit weighs no
        // more than a short one.
        timeShare += solution->framesToWin / 60.0 / layout->limit;
      } else {
        ++cueLevels;
        cueLimit += layout->limit;
        shotShare += static_cast<double>(solution->shots.size()) / layout->limit;
      }
      for (const LayoutBall& b : layout->balls) bombs += b.kind == kBomb ? 1 : 0;
      for (int slot : layout->slots) {
        closed += (slot == kSlotBlock || slot == kSlotFoul) ? 1 : 0;
        // Relies on the moving kinds being numbered from kSlotRandomBlock upwards; a new kind with
        // a higher number would be counted here too.
        moving += slot >= kSlotRandomBlock ? 1 : 0;
      }
    }
    // Guards the divisions by `count` and the look into `tolerances` below, which would be empty.
    if (count == 0) continue;
    // Sorted for the median, which one unusually easy or hard level hardly moves. With ten levels
    // the entry at index 5, the sixth smallest, is printed.
    std::sort(tolerances.begin(), tolerances.end());
    std::printf("| %d | %d-%d (%.1f) | %.1f | %.0f | %.1f | %.0f %% | %.0f %% | %.2f | %.2f | %d / %d | %d |\n", chapter,
                ballsMin, ballsMax, balls / count, cueLevels ? cueLimit / cueLevels : 0.0,
                timeLevels ? timeLimit / timeLevels : 0.0, shots / count, cueLevels ? 100.0 * shotShare / cueLevels : 0.0,
                timeLevels ? 100.0 * timeShare / timeLevels : 0.0, success / count, tolerances[tolerances.size() / 2],
                closed, moving, bombs);
  }
  return 0;
}

// Runs `work(index)` for index 0..count-1 in up to `jobs` worker processes
// forked from this one, each writing its result into a shared slot.
template <typename Result, typename Work>
std::vector<Result> RunInWorkers(size_t count, int jobs, Work work) {
  // The mapping is shared, so what a child writes is seen by the parent. That holds only for the
  // bytes of Result itself: a pointer to memory the child allocated would mean nothing here. At
  // least one slot is asked for, as mmap refuses a length of 0.
  void* memory = mmap(nullptr, sizeof(Result) * std::max<size_t>(count, 1), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return {};
  Result* slots = static_cast<Result*>(memory);
  // Built before the first fork, so a worker that dies early leaves a default Result in its slot
  // and not raw bytes.
  for (size_t i = 0; i < count; ++i) new (&slots[i]) Result();
  std::map<pid_t, size_t> running;
  size_t next = 0;
  while (next < count || !running.empty()) {
    while (next < count && static_cast<int>(running.size()) < jobs) {
      const size_t index = next++;
      const pid_t pid = fork();
      if (pid == 0) {
        slots[index] = work(index);
        _exit(0);
      }
      if (pid > 0) running[pid] = index;
    }
    int status = 0;
    const pid_t done = wait(&status);
    if (done <= 0) break;
    running.erase(done);
  }
  // Copied out before the mapping goes. The results stand in index order, whatever order the
  // workers ended in.
  std::vector<Result> results(slots, slots + count);
  munmap(memory, sizeof(Result) * std::max<size_t>(count, 1));
  return results;
}

// Installs the layouts, has the workers play every level, then prints a table by level and one by
// chapter. A chapter that misses its gate shows only in the printed verdict; the exit code is
// still 0.
int Noisy(int argc, char** argv) {
  using namespace levelgen;
  const std::string package = Arg(argc, argv, "--package", "build/package");
  const std::string levelsDir = Arg(argc, argv, "--levels-dir", "content/levels");
  int from = 1, to = 300;
  if (!ParseRange(Arg(argc, argv, "--levels", "1-300"), from, to)) {
    std::fprintf(stderr, "levelgen: --levels takes A-B (1-based)\n");
    return 1;
  }
  NoiseSettings noise;
  noise.aimError = static_cast<float>(std::atof(Arg(argc, argv, "--aim", "0.5")));
  noise.powerError = static_cast<float>(std::atof(Arg(argc, argv, "--power", "0.1")));
  noise.thinkSeconds = static_cast<float>(std::atof(Arg(argc, argv, "--think", "8")));
  // Raised to at least 1 before the cast, since a negative number would become a huge unsigned
  // one.
  const uint32_t tries = static_cast<uint32_t>(std::max(1, std::atoi(Arg(argc, argv, "--tries", "20"))));
  const uint64_t seed = std::strtoull(Arg(argc, argv, "--seed", "1"), nullptr, 10);
  int jobs = std::atoi(Arg(argc, argv, "--jobs", "0"));
  // Two thirds of the processors by default: 8 of 12. With a single processor the division gives
  // 0, which is raised to 1.
  if (jobs <= 0) jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN) * 2 / 3));
  TableSession session(package);
  if (!session.Ready()) {
    std::fprintf(stderr, "levelgen: the game did not start from %s\n", package.c_str());
    return 1;
  }
  // The layouts measured are the ones in the levels folder; --timed plays
  // only the levels against the clock.
  const bool timedOnly = HasFlag(argc, argv, "--timed");
  std::vector<int> levels;
  std::map<int, int> limits;
  for (int n = from; n <= to; ++n) {
    const std::string xml = ReadTextFile(levelsDir + "/data" + std::to_string(n) + ".xml");
    const std::optional<Layout> layout = ParseLayoutXml(xml, n - 1);
    if (!layout) continue;
    if (timedOnly && !IsTimeMode(layout->mode)) continue;
    // Installed in the parent, before the forks, so that every worker finds all the layouts in
    // place.
    session.InstallLayout(n - 1, xml);
    levels.push_back(n - 1);
    limits[n - 1] = layout->limit;
  }
  const auto start = std::chrono::steady_clock::now();
  // Each level gets the same settings and seed whichever worker plays it. The lambda may capture
  // by reference, because the forked child has its own copy of everything it refers to.
  const std::vector<LevelTries> results = RunInWorkers<LevelTries>(levels.size(), jobs, [&](size_t index) {
    session.UseOwnWritableDir();
    return PlayNoisyTries(session, levels[index], noise, tries, seed);
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("noisy player: aim +-%.2f deg, power +-%.0f %%, %.0f s per shot, %u tries a level, seed %llu\n",
              noise.aimError, noise.powerError * 100.f, noise.thinkSeconds, tries,
              static_cast<unsigned long long>(seed));
  std::printf("level mode limit  won  rate  stars(1/2/3)  losses                       win time (s, median/worst)\n");
  uint32_t allTries = 0;
  // Indexed by chapter number from 1 to 30, so entry 0 stays unused.
  double chapterRate[31] = {0};
  int chapterCount[31] = {0};
  for (const LevelTries& r : results) {
    // A negative level marks a slot without a played level; it is left out here and in the chapter
    // table.
    if (r.level < 0) continue;
    allTries += r.tries;
    const int chapter = r.level / 10 + 1;
    chapterRate[chapter] += r.Rate();
    ++chapterCount[chapter];
    char losses[160] = "";
    int at = 0;
    // Starts at 1, so entry 0 is not listed among the losses.
    for (int e = 1; e < 7; ++e) {
      if (r.ends[e] == 0) continue;
      // `at` is the length written so far: each piece lands on the terminator of the one before,
      // and a comma goes first once there is something to part.
      at += std::snprintf(losses + at, sizeof losses - static_cast<size_t>(at), "%s%s %u", at ? ", " : "",
                          TryEndName(static_cast<TryEnd>(e)), r.ends[e]);
    }
    std::printf("%5d  %d  %4d  %3u/%-3u %3.0f %%  %u/%u/%u  %-40s", r.level + 1, r.mode, limits[r.level], r.wins, r.tries,
                100.f * r.Rate(), r.stars[1], r.stars[2], r.stars[3], losses);
    if (r.wins) std::printf("  %.0f/%.0f", r.medianWinSeconds, r.worstWinSeconds);
    std::printf("\n");
  }
  // Each chapter against the gate of the plan: its mean, its lowest level,
  // the ramp (the first half of its non-reward levels won at least as
  // often as the second) and the rise over the chapter before it.
  const std::string planText = ReadTextFile(Arg(argc, argv, "--plan", "content/levels/plan.txt"));
  const std::vector<ChapterPlan> plan = ParsePlan(planText);
  const GateSettings gate = ParseGateSettings(planText);
  std::printf("chapter  mean  lowest  ramp (first/second half)  gate  verdict\n");
  // Holds the mean of the last chapter printed. The negative start means there is none yet, so the
  // first chapter is not tested for a rise.
  double previous = -1.0;
  for (int c = 1; c <= 30; ++c) {
    if (!chapterCount[c]) continue;
    const double mean = chapterRate[c] / chapterCount[c];
    double lowest = 1.0, first = 0.0, second = 0.0;
    int firstCount = 0, secondCount = 0;
    for (const LevelTries& r : results) {
      if (r.level < 0 || r.level / 10 + 1 != c) continue;
      lowest = std::min(lowest, static_cast<double>(r.Rate()));
      // Places 4 and 8, the fifth and ninth levels, count towards the mean and the lowest rate but
      // not the ramp. That leaves four levels in each half: 0 to 3, and 5, 6, 7 and 9.
      const int place = r.level % 10;
      if (place == 4 || place == 8) continue;
      (place < 5 ? first : second) += r.Rate();
      (place < 5 ? firstCount : secondCount) += 1;
    }
    first = firstCount ? first / firstCount : 0.0;
    second = secondCount ? second / secondCount : 0.0;
    const ChapterPlan* row = FindChapter(plan, c);
    std::string verdict;
    // A verdict needs all ten levels, as the mean of a part could pass or miss the gate by the
    // choice of levels alone.
    if (row && chapterCount[c] == 10) {
      // The 1e-6 forgives rounding in the summed rates: a mean of 0.5999999 still meets a gate of
      // 0.6. Each failed test adds its own words, and a verdict still empty after all four means
      // the chapter passed.
      if (mean + 1e-6 < row->gate) verdict += " mean below the gate;";
      if (lowest + 1e-6 < gate.floor) verdict += " a level below the floor;";
      if (first + 1e-6 < second) verdict += " no ramp;";
      // With 0.70 before and an allowed rise of 0.05, a mean of 0.74 passes and 0.76 does not.
      if (previous >= 0.0 && mean > previous + gate.chapterRise + 1e-6) verdict += " above the chapter before;";
      if (verdict.empty()) verdict = " meets the gate";
    } else {
      verdict = " (not all ten levels measured)";
    }
    std::printf("%7d  %3.0f %%  %3.0f %%   %3.0f %% / %3.0f %%               %3.0f %% %s\n", c, 100.0 * mean, 100.0 * lowest,
                100.0 * first, 100.0 * second, row ? 100.0 * row->gate : 0.0, verdict.c_str());
    previous = mean;
  }
  std::printf("%u tries in %.1f s on %d workers (%.2f tries/s)\n", allTries, seconds, jobs, allTries / seconds);
  return 0;
}

}  // namespace

// The command must be the first word, as the options are searched only after it. Its return value
// becomes the exit code of the tool.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pocket_levelgen solve|generate|report ...\n");
    return 1;
  }
  const std::string command = argv[1];
  if (command == "solve") return Solve(argc, argv);
  if (command == "generate") return Generate(argc, argv);
  if (command == "report") return Report(argc, argv);
  if (command == "noisy") return Noisy(argc, argv);
  std::fprintf(stderr, "levelgen: unknown command %s\n", command.c_str());
  return 1;
}
