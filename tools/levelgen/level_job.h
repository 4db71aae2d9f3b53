#pragma once
// One level's whole job: lay it out, prove it, place its items, write its
// layout file and its solution. The hand-made first chapter is only proven.

#include <cstdint>
#include <string>
#include <vector>

#include "plan.h"
#include "table_session.h"

namespace levelgen {

enum class JobResult { kDone = 0, kNoSolution = 2, kBadInput = 3, kReplayFailed = 4, kWriteFailed = 5 };

// Writes levelsDir/data%d.xml and levelsDir/solutions/solution%d.txt for
// level index `level` (chapters 2-30) from the plan and the seed.
JobResult GenerateLevelFiles(TableSession& session, const std::vector<ChapterPlan>& plan, int level, uint64_t seed,
                             const std::string& levelsDir);

// Solves the existing layout levelsDir/data%d.xml within its own limit and
// writes its solution.
JobResult SolveLevelFile(TableSession& session, int level, const std::string& levelsDir);

}  // namespace levelgen
