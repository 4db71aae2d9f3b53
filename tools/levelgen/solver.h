#pragma once
// The solver: plays a level on a TableSession and searches for a winning
// sequence of shots within the level's limit.
//
// Every candidate shot is tried for real: the strike goes in through the
// release path and the table runs to rest, then the process's memory is put
// back as it was (or, where that is not available, the trial runs in a
// forked child). The game is never rewound by its own means, so the search
// plays exactly what a replay from the level start plays. Candidates
// aim the white ball at the ghost position that sends a target ball into
// each open pocket, at several powers, with follow and draw, plus one-rail
// bank shots; a depth-first search follows the best few of them.

#include <cstdint>
#include <functional>
#include <vector>

#include "table_session.h"

namespace levelgen {

struct SolverOptions {
  uint32_t maxShots = 0;       // strikes allowed for the win, 0 = any
  uint32_t maxFrames = 0;      // level frames allowed for the win, 0 = any
  uint32_t simBudget = 3000;   // simulated shots before the search gives up
  int branching = 2;           // followed candidates per table state
  uint32_t shotFrameCap = 1800;  // frames a shot may run before it counts as stuck
};

struct SolvedShot {
  Shot shot;
  uint32_t pockets = 0;
  float tolerance = 0.f;  // aim error in degrees both ways that still pots
};

struct SolveResult {
  bool won = false;
  std::vector<SolvedShot> shots;
  uint32_t framesToWin = 0;    // level frames at the win
  uint32_t simulated = 0;      // shots simulated in all
  uint32_t sampled = 0;        // candidates sampled (tolerance probes excluded)
  uint32_t succeeded = 0;      // of those, shots that potted without a foul
  uint32_t starsAtWin = 0;
  bool budgetSpent = false;
  float MinTolerance() const;
  float SuccessShare() const { return sampled ? static_cast<float>(succeeded) / static_cast<float>(sampled) : 0.f; }
};

// Starts level index `level` on the session (its layout file must be in
// place) and searches. The session is left at the level's start.
SolveResult SolveLevel(TableSession& session, int level, const SolverOptions& options);

// Plays one shot from the session's table in a forked child, as the search
// samples its candidates (table frames only), and reports how it went. The
// session's own table does not change.
bool TryShot(TableSession& session, const Shot& shot, uint32_t frameCap, ShotResult& result);

// A shot the search may try at a table, with its geometric prior (how easy
// the pot looks; it orders the trials).
struct Candidate {
  Shot shot;
  float prior = 0.f;
  bool bank = false;
};
// Every shot the solver considers at this table: for each target ball and
// open pocket the ghost-ball aim at four powers and with follow and draw,
// kisses, break-outs, one-rail banks and, in reward levels, rolls over the
// desk items.
std::vector<Candidate> CandidateShots(const TableState& state);
// How easy the table is for the next shot (0 .. about 1.5).
float TableEase(const TableState& state);

// What a forked trial reports about one shot.
struct TrialReport {
  ShotResult result;
  float ease = 0.f;      // TableEase after the shot, when it neither won nor lost
  uint32_t stars = 0;    // stars of the level after the shot
  bool reported = false; // the trial ran and reported
};
// TryShot with the whole report. The trial is played in this process and
// its memory put back afterwards (memory_rewind.h), or where that is not
// available in a forked child.
bool RunTrial(TableSession& session, const Shot& shot, uint32_t frameCap, TrialReport& report);
// Several trials from the same table, in order, each as RunTrial plays it:
// `before(i)` is asked before shot i is played and `after(i, report)` after
// it; either one returning false ends the run there. reports[i] is set for
// every shot played (`reported` is false where a forked trial failed).
// Returns the number of shots played. In this process the trials of a run
// share one mark of the memory, so the two checks may write only the stack
// and shared mappings: anything else they change would be put back with
// the next trial.
using TrialGate = std::function<bool(size_t)>;
using TrialCheck = std::function<bool(size_t, const TrialReport&)>;
size_t RunTrials(TableSession& session, const Shot* shots, size_t count, uint32_t frameCap, TrialReport* reports,
                 const TrialGate& before, const TrialCheck& after);
// Every one of the shots.
size_t RunTrials(TableSession& session, const Shot* shots, size_t count, uint32_t frameCap, TrialReport* reports);
// The trial in a forked child, always.
bool RunForkedTrial(TableSession& session, const Shot& shot, uint32_t frameCap, TrialReport& report);

// Replays shots from the level's start; true when the level is won by the
// end of the last shot. `trace`, when given, receives every ball position
// of every frame (kind, x, y in screen pixels), frame by frame.
struct TracePoint {
  uint32_t frame;
  int kind;
  float x, y;
};
bool ReplayShots(TableSession& session, int level, const std::vector<Shot>& shots, uint32_t* framesToWin = nullptr,
                 std::vector<TracePoint>* trace = nullptr, uint32_t* stars = nullptr, long itemSeed = kPocketItemSeed);

// The moving-item sequences a level with moving pocket items is proven
// under: its solution must win with each of them.
constexpr long kProofItemSeeds[5] = {kPocketItemSeed, 11, 23, 37, 41};
constexpr int kProofSequences = 5;

}  // namespace levelgen
