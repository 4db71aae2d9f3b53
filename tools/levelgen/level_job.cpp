/*
 * Takes one level from a layout to a proven solution on disk. Generating draws layouts until one
 * is solved, finds room for its desk items, still wins with them and, when judging is on, suits
 * the noisy player. The two other jobs read a layout file and solve it as it stands, one against
 * the full limit, the other against the margin and the moving items. All of them play on a shared
 * TableSession, so a changed layout is installed again before it is solved, replayed or tried. A
 * replay of the solver's shots supplies the frames and stars for the solution file.
 */
#include "level_job.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "generator.h"
#include "noisy_player.h"
#include "layout.h"
#include "solution.h"
#include "solver.h"

namespace levelgen {

namespace {

// Noisy tries whose ball paths the bombs of a layout keep clear of.
constexpr uint32_t kStrayTries = 4;

bool WriteSolutionFile(const std::string& path, const Layout& layout, const SolveResult& r, uint32_t frames,
                       uint32_t stars) {
  Solution solution;
  solution.level = layout.level;
  solution.mode = layout.mode;
  solution.limit = layout.limit;
  solution.balls = ColouredBalls(layout);
  solution.framesToWin = frames;
  solution.successShare = r.SuccessShare();
  std::vector<float> tolerances;
  for (const SolvedShot& s : r.shots) tolerances.push_back(s.tolerance);
  std::sort(tolerances.begin(), tolerances.end());
  // The middle tolerance stands for the whole solution; of four shots it is the third smallest.
  solution.aimTolerance = tolerances.empty() ? 0.f : tolerances[tolerances.size() / 2];
  solution.stars = stars;
  solution.shots = r.shots;
  return WriteTextFile(path, WriteSolution(solution));
}

std::vector<Shot> ShotsOfResult(const SolveResult& r) {
  std::vector<Shot> shots;
  for (const SolvedShot& s : r.shots) shots.push_back(s.shot);
  return shots;
}

// Levels count from 0 in the code and from 1 in the layout file names: level 11 is data12.xml.
std::string LayoutPath(const std::string& dir, int level) { return dir + "/data" + std::to_string(level + 1) + ".xml"; }
std::string SolutionPath(const std::string& dir, int level) { return dir + "/solutions/" + SolutionFileName(level); }

}  // namespace

JobResult SolveLevelFile(TableSession& session, int level, const std::string& levelsDir) {
  const std::string text = ReadTextFile(LayoutPath(levelsDir, level));
  const std::optional<Layout> layout = ParseLayoutXml(text, level);
  if (!layout) return JobResult::kBadInput;
  session.InstallLayout(level, text);
  SolverOptions options;
  // The whole limit is allowed here, with no margin: 75 seconds become 4500 frames. The bound that
  // does not belong to the mode is set to 0.
  options.maxShots = IsTimeMode(layout->mode) ? 0 : static_cast<uint32_t>(layout->limit);
  options.maxFrames = IsTimeMode(layout->mode) ? static_cast<uint32_t>(layout->limit * 60) : 0;
  options.simBudget = 6000;
  const SolveResult r = SolveLevel(session, level, options);
  if (!r.won) return JobResult::kNoSolution;
  uint32_t frames = 0, stars = 0;
  if (!ReplayShots(session, level, ShotsOfResult(r), &frames, nullptr, &stars)) return JobResult::kReplayFailed;
  return WriteSolutionFile(SolutionPath(levelsDir, level), *layout, r, frames, stars) ? JobResult::kDone
                                                                                      : JobResult::kWriteFailed;
}

JobResult ReproveLevelFile(TableSession& session, int level, const std::string& levelsDir, const GateSettings& gate) {
  const std::string text = ReadTextFile(LayoutPath(levelsDir, level));
  const std::optional<Layout> layout = ParseLayoutXml(text, level);
  if (!layout) return JobResult::kBadInput;
  session.InstallLayout(level, text);
  SolverOptions options = MarginOptions(*layout, gate.margin);
  // Twice the budget MarginOptions gives, so seven balls get 4280 instead of 2140.
  options.simBudget *= 2;
  const SolveResult r = SolveLevel(session, level, options);
  if (!r.won) return JobResult::kNoSolution;
  const std::vector<Shot> shots = ShotsOfResult(r);
  uint32_t frames = 0, stars = 0;
  if (!ReplayShots(session, level, shots, &frames, nullptr, &stars)) return JobResult::kReplayFailed;
  // A win that takes no star, or fails under some sequence of the moving items, counts as no
  // solution, and no file is written.
  if (stars == 0 || !WinsUnderEverySequence(session, *layout, shots)) return JobResult::kNoSolution;
  return WriteSolutionFile(SolutionPath(levelsDir, level), *layout, r, frames, stars) ? JobResult::kDone
                                                                                     : JobResult::kWriteFailed;
}

bool HasMovingItems(const Layout& layout) {
  for (int slot : layout.slots) {
    if (slot >= kSlotRandomBlock) return true;
  }
  return false;
}

bool WinsUnderEverySequence(TableSession& session, const Layout& layout, const std::vector<Shot>& shots) {
  if (!HasMovingItems(layout)) return true;
  // The callers have already replayed the shots once without naming an item seed, so the loop
  // starts at the second seed.
  for (int k = 1; k < kProofSequences; ++k) {
    uint32_t stars = 0;
    if (!ReplayShots(session, layout.level, shots, nullptr, nullptr, &stars, kProofItemSeeds[k])) return false;
    // The first ten levels may win without a star here.
    if (layout.level >= 10 && stars == 0) return false;
  }
  return true;
}

JobResult GenerateLevelFiles(TableSession& session, const std::vector<ChapterPlan>& plan, const GateSettings& gate,
                             int level, uint64_t seed, const std::string& levelsDir, const GenerateOptions& options) {
  const ChapterPlan* chapter = FindChapter(plan, level / 10 + 1);
  if (!chapter) return JobResult::kNoSolution;
  const uint64_t lv = static_cast<uint64_t>(level);
  NoiseSettings noise;
  noise.aimError = gate.aim;
  noise.powerError = gate.power;
  noise.thinkSeconds = gate.think;
  const float target = TargetRate(*chapter, gate, level % 10);
  const uint32_t tries = static_cast<uint32_t>(std::max(1, gate.tries));
  int tooEasy = 0;  // layouts the noisy player won more often than the cap
  for (int attempt = 0; attempt < options.attempts; ++attempt) {
    // Every second failure takes a ball off and gives a shot more (but not
    // a layout that was too easy).
    const int easier = (attempt - tooEasy) / 2;
    // Attempts 0 and 1 run with easier 0, 2 and 3 with 1; after one layout that was too easy,
    // attempt 2 still gets 0.
    Layout layout = MakeLayout(*chapter, level, MixSeed(seed, lv, static_cast<uint64_t>(attempt)), easier);
    session.InstallLayout(level, WriteLayoutXml(layout));
    const SolverOptions solverOptions = MarginOptions(layout, gate.margin);
    // Solved with balls and pocket items only, since the desk items are placed from the paths of
    // this win.
    const SolveResult r = SolveLevel(session, level, solverOptions);
    if (!r.won) continue;
    const std::vector<Shot> shots = ShotsOfResult(r);
    std::vector<TracePoint> trace;
    if (!ReplayShots(session, level, shots, nullptr, &trace)) continue;
    // Where a player's balls roll on this layout, misses and all: the
    // noisy player's paths, for the bombs to keep clear of.
    std::vector<TracePoint> stray;
    // Without judging or without bombs stray stays empty, and only the solution's paths count.
    if (options.judge && chapter->bombs > 0) {
      PlayNoisyTries(session, level, noise, kStrayTries, MixSeed(seed, lv, static_cast<uint64_t>(7000 + attempt)),
                     -1.f, &stray);
    }
    // Up to four sets of items per layout: continue tries new items, break leaves for a new
    // layout.
    for (int place = 0; place < 4; ++place) {
      Layout final = layout;
      // The offsets 0, 1000, 5000 and 7000 give the layout, the items, the noisy tries and the
      // stray paths seeds of their own; below 200 attempts their ranges do not meet.
      const uint64_t placeSeed = MixSeed(seed, lv, static_cast<uint64_t>(1000 + attempt * 10 + place));
      if (!PlaceDeskItems(final, *chapter, trace, placeSeed, stray)) continue;
      char comment[160];
      std::snprintf(comment, sizeof comment, "Level %d, chapter %d: made by pocket_levelgen (seed %llu, try %d).",
                    level + 1, level / 10 + 1, static_cast<unsigned long long>(seed), attempt + 1);
      final.comment = comment;
      session.InstallLayout(level, WriteLayoutXml(final));
      // The items must not have changed the game: the same shots still win,
      // with a star and within the margin, whatever the moving items do.
      uint32_t frames = 0, stars = 0;
      if (!ReplayShots(session, level, shots, &frames, nullptr, &stars)) continue;
      if (stars == 0 || (solverOptions.maxFrames && frames > solverOptions.maxFrames)) continue;
      if (!WinsUnderEverySequence(session, final, shots)) continue;
      const uint64_t noisySeed = MixSeed(seed, lv, static_cast<uint64_t>(5000 + attempt * 10 + place));
      if (options.judge && IsTimeMode(final.mode)) {
        // The time limit from the noisy player's own pace: its slowest win
        // with room to spare, given three times the plan's time to find it.
        const int planned = final.limit;
        final.limit = planned * 3;
        session.InstallLayout(level, WriteLayoutXml(final));
        // Plays from another seed than the judging below, so the limit is not judged by the same
        // tries that set it.
        const LevelTries paced = PlayNoisyTries(session, level, noise, tries, noisySeed + 1);
        if (paced.wins == 0) break;
        // A slowest win of 58 seconds with timeRoom 1.25 needs 72.5, rounded up to 75; the limit
        // never falls below the planned one.
        const int needed = static_cast<int>(std::ceil(paced.worstWinSeconds * gate.timeRoom / 5.f)) * 5;
        final.limit = std::max(planned, needed);
        session.InstallLayout(level, WriteLayoutXml(final));
      }
      if (options.judge) {
        // At least the level's target, and at most its chapter's cap.
        const uint32_t most = MostWins(*chapter, gate, level % 10, tries);
        const LevelTries judged = PlayNoisyTries(session, level, noise, tries, noisySeed, target, nullptr, most);
        // Taking off 1e-4 keeps a product that float rounding lifted just above 12 from asking for
        // 13 wins.
        const uint32_t needed = static_cast<uint32_t>(std::ceil(target * static_cast<float>(tries) - 1e-4f));
        if (judged.wins > most) ++tooEasy;
        if (judged.wins < needed || judged.wins > most) break;  // a new layout, not new items
      }
      const std::string xml = WriteLayoutXml(final);
      // The layout goes first; if the solution then fails to write, the new layout is already on
      // disk.
      if (!WriteTextFile(LayoutPath(levelsDir, level), xml)) return JobResult::kWriteFailed;
      return WriteSolutionFile(SolutionPath(levelsDir, level), final, r, frames, stars) ? JobResult::kDone
                                                                                       : JobResult::kWriteFailed;
    }
  }
  return JobResult::kNoSolution;
}

}  // namespace levelgen
