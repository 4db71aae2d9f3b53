// The solver's throughput: shots simulated to rest per second on one core,
// each one forked from the table and played through the table screen's own
// frame update, the way the search samples its candidates.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "layout.h"
#include "solver.h"
#include "table_session.h"

namespace {

using namespace levelgen;

// A level with a row in the level table; the session's copy of the package
// takes this layout in its place.
constexpr int kLevel = 10;

TableSession& Session() {
  static std::unique_ptr<TableSession> session = [] {
    auto s = std::make_unique<TableSession>(std::string(POCKET_BUILD_DIR) + "/package");
    Layout layout;
    layout.level = kLevel;
    layout.mode = kModeCue;
    layout.limit = 20;
    // A loose rack of eight and the white ball at the other end.
    layout.balls = {{kWhiteBall, 240, 290}};
    const int positions[8][2] = {{600, 290}, {623, 278}, {623, 302}, {646, 266},
                                 {646, 290}, {646, 314}, {669, 278}, {669, 302}};
    for (int i = 0; i < 8; ++i) layout.balls.push_back({i, positions[i][0], positions[i][1]});
    s->InstallLayout(kLevel, WriteLayoutXml(layout));
    s->Begin(kLevel);
    return s;
  }();
  return *session;
}

void BM_ShotsToRest(benchmark::State& state) {
  TableSession& session = Session();
  if (!session.Ready()) {
    state.SkipWithError("the game did not start from the built package");
    return;
  }
  int i = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    // Break shots from a fan of angles and powers.
    Shot shot;
    shot.angle = -8.f + static_cast<float>(i % 17);
    shot.power = 0.3f + 0.1f * static_cast<float>(i % 7);
    ++i;
    ShotResult result;
    if (!TryShot(session, shot, 1800, result)) {
      state.SkipWithError("the trial did not report");
      return;
    }
    frames += result.frames;
  }
  state.counters["shots_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["frames_per_shot"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShotsToRest)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
