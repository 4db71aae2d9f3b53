// The solver's throughput: trial shots simulated to rest per second on one
// core, played through the table screen's own frame update the way the
// search samples a table's candidates: as runs of trials from one mark,
// the memory put back after each (ShotsToRest) and, for comparison, each
// forked from the table as before (ShotsToRestForked); and the noisy
// player's tries per second on one core, on a small table.
//
// cpu_ms_per_shot counts the CPU time of this process and of the trial
// children together (forked children hand back their report before they
// exit, so part of their teardown runs beside the search). The goal is five
// times the shots a second, and a fifth of the CPU a shot, of the solver
// as it was at commit 30d6463 (every trial forked; docs/levels.md has the
// side-by-side figures).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fork_footprint.h"
#include "layout.h"
#include "noisy_player.h"
#include "solver.h"
#include "table_session.h"

namespace {

using namespace levelgen;

// Levels with a row in the level table; the session's copy of the package
// takes these layouts in their place.
constexpr int kLevel = 10;
constexpr int kSmallLevel = 11;
// Trial shots a benchmark iteration plays from the same table.
constexpr size_t kShotsPerTable = 24;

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
    // Three loose balls and a star on the way, for the noisy player.
    Layout small;
    small.level = kSmallLevel;
    small.mode = kModeCue;
    small.limit = 8;
    small.balls = {{kWhiteBall, 300, 290}, {2, 420, 240}, {5, 640, 380}, {1, 760, 200}, {kStar, 360, 260}};
    s->InstallLayout(kSmallLevel, WriteLayoutXml(small));
    s->Begin(kLevel);
    return s;
  }();
  return *session;
}

double CpuSeconds() {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

// Each repetition's figures, by benchmark, for the summary line.
std::map<std::string, std::vector<std::pair<double, double>>>& Figures() {
  static std::map<std::string, std::vector<std::pair<double, double>>> figures;
  return figures;
}

void ShotsToRest(benchmark::State& state, bool forked, const char* name) {
  TableSession& session = Session();
  if (!session.Ready()) {
    state.SkipWithError("the game did not start from the built package");
    return;
  }
  session.Begin(kLevel);
  int i = 0;
  uint64_t frames = 0;
  ReapTrialChildren(true);
  const double cpuBefore = CpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  // Break shots from a fan of angles and powers, a table's worth at a
  // time, as the search tries a table's candidates.
  Shot fan[kShotsPerTable];
  TrialReport reports[kShotsPerTable];
  for (auto _ : state) {
    for (Shot& shot : fan) {
      shot.angle = -8.f + static_cast<float>(i % 17);
      shot.power = 0.3f + 0.1f * static_cast<float>(i % 7);
      ++i;
    }
    size_t n = kShotsPerTable;
    if (forked) {
      for (size_t k = 0; k < n; ++k) RunForkedTrial(session, fan[k], 1800, reports[k]);
    } else {
      n = RunTrials(session, fan, kShotsPerTable, 1800, reports);
    }
    for (size_t k = 0; k < kShotsPerTable; ++k) {
      if (k >= n || !reports[k].reported) {
        state.SkipWithError("the trial did not report");
        return;
      }
      frames += reports[k].result.frames;
    }
  }
  ReapTrialChildren(true);
  const double cpu = CpuSeconds() - cpuBefore;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  const double shots = static_cast<double>(state.iterations() * kShotsPerTable);
  state.counters["shots_per_s"] = benchmark::Counter(shots, benchmark::Counter::kIsRate);
  state.counters["cpu_ms_per_shot"] = benchmark::Counter(cpu * 1000.0 / shots);
  state.counters["frames_per_shot"] = benchmark::Counter(static_cast<double>(frames) / shots);
  Figures()[name].push_back({shots / wall, cpu * 1000.0 / shots});
}

// Forked first: the in-process trials' copy of the memory would otherwise
// be forked with every trial too.
void BM_ShotsToRestForked(benchmark::State& state) { ShotsToRest(state, true, "forked"); }
BENCHMARK(BM_ShotsToRestForked)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

void BM_ShotsToRest(benchmark::State& state) { ShotsToRest(state, false, "in process"); }
BENCHMARK(BM_ShotsToRest)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_NoisyTries(benchmark::State& state) {
  TableSession& session = Session();
  if (!session.Ready()) {
    state.SkipWithError("the game did not start from the built package");
    return;
  }
  NoiseSettings noise;  // the gate's hand: 0.5 degrees, 10 %, 8 s
  uint64_t seed = 1;
  uint32_t wins = 0;
  for (auto _ : state) wins += PlayNoisyTry(session, kSmallLevel, noise, seed++).Won() ? 1 : 0;
  ReapTrialChildren(true);
  state.counters["tries_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["win_rate"] = benchmark::Counter(static_cast<double>(wins) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NoisyTries)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  auto median = [](const char* name, bool cpu) {
    std::vector<double> values;
    for (const auto& [rate, ms] : Figures()[name]) values.push_back(cpu ? ms : rate);
    return Median(values);
  };
  if (!Figures()["in process"].empty()) {
    std::printf("solver trial shots: %.0f a second, %.2f ms cpu a shot; forked as before %.0f a second, %.2f ms "
                "(goal: 5 times the shots a second and a fifth of the cpu a shot of 30d6463, every trial forked)\n",
                median("in process", false), median("in process", true), median("forked", false), median("forked", true));
  }
  benchmark::Shutdown();
  return 0;
}
