#pragma once
// One level's whole job: lay it out, prove it, place its items, write its
// layout file and its solution. The hand-made first chapter is only proven.

#include <cstdint>
#include <string>
#include <vector>

#include "layout.h"
#include "plan.h"
#include "solver.h"
#include "table_session.h"

namespace levelgen {

enum class JobResult { kDone = 0, kNoSolution = 2, kBadInput = 3, kReplayFailed = 4, kWriteFailed = 5 };

struct GenerateOptions {
  int attempts = 12;   // layouts tried before the level is given up
  bool judge = true;   // the noisy player judges each layout by the gate
};

// Writes levelsDir/data%d.xml and levelsDir/solutions/solution%d.txt for
// level index `level` (chapters 2-30) from the plan and the seed. A layout
// is kept when the solver proves it within the margin (for every proof
// sequence of the moving items) and the noisy player reaches the level's
// target rate over the gate's tries; time limits come from the noisy
// player's pace.
JobResult GenerateLevelFiles(TableSession& session, const std::vector<ChapterPlan>& plan, const GateSettings& gate,
                             int level, uint64_t seed, const std::string& levelsDir,
                             const GenerateOptions& options = GenerateOptions());

// Proves a made level again on its own layout (after a change to the
// physics): a win within the margin, with a star, under every proof
// sequence. The layout and its limit stay as they are.
JobResult ReproveLevelFile(TableSession& session, int level, const std::string& levelsDir, const GateSettings& gate);

// True when the shots win level `layout.level` under every proof sequence
// of the moving pocket items (always, for a level without them).
bool WinsUnderEverySequence(TableSession& session, const Layout& layout, const std::vector<Shot>& shots);
bool HasMovingItems(const Layout& layout);

// Solves the existing layout levelsDir/data%d.xml within its own limit and
// writes its solution.
JobResult SolveLevelFile(TableSession& session, int level, const std::string& levelsDir);

}  // namespace levelgen
