// One director step of a busy scene: 2,000 nodes, 500 of them running
// actions. The goal is below 100 us per step, so that an idle frame leaves
// the 16.7 ms budget untouched.

#include <benchmark/benchmark.h>

#include "engine/action/actions.h"
#include "engine/core/director.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kNodes = 2000;
constexpr int kActions = 500;

// 20 panels of 99 nodes each, under the scene; every fourth leaf runs an
// action that never ends, of one of four kinds.
void BuildScene(bool scheduleUpdates) {
  eng::Director& director = eng::Director::Instance();
  director.Reset();
  eng::Scene* scene = eng::Scene::Create();
  director.RunWithScene(scene);
  int made = 0, actions = 0;
  while (made < kNodes) {
    eng::Node* panel = eng::Node::Create();
    scene->AddChild(panel, made % 3);
    ++made;
    for (int i = 0; i < 99 && made < kNodes; ++i, ++made) {
      eng::Node* node = eng::Node::Create();
      node->SetPosition(static_cast<float>(i * 9), static_cast<float>(made % 640));
      panel->AddChild(node, i % 5);
      if (scheduleUpdates) node->ScheduleUpdate();
      if (i % 4 != 0 || actions >= kActions) continue;
      eng::FiniteTimeAction* round = nullptr;
      switch (actions % 4) {
        case 0: round = eng::Sequence::Create({eng::MoveBy::Create(0.5f, {30.f, 0.f}), eng::MoveBy::Create(0.5f, {-30.f, 0.f})}); break;
        case 1: round = eng::RotateBy::Create(1.f, 360.f); break;
        case 2: round = eng::Sequence::Create({eng::FadeTo::Create(0.4f, 80), eng::FadeTo::Create(0.4f, 255)}); break;
        default: round = eng::Spawn::Create({eng::ScaleTo::Create(0.3f, 1.2f), eng::DelayTime::Create(0.6f)}); break;
      }
      node->RunAction(eng::RepeatForever::Create(round));
      ++actions;
    }
  }
  director.Step(1.f / 60.f);  // drains the pool of the creation
}

void StepScene(benchmark::State& state, bool scheduleUpdates) {
  BuildScene(scheduleUpdates);
  eng::Director& director = eng::Director::Instance();
  for (auto _ : state) director.Step(1.f / 60.f);
  state.counters["actions"] = static_cast<double>(director.GetActionManager().GetNumberOfRunningActions());
  director.Reset();
}

void BM_DirectorStep(benchmark::State& state) { StepScene(state, false); }
void BM_DirectorStepEveryNodeUpdating(benchmark::State& state) { StepScene(state, true); }

BENCHMARK(BM_DirectorStep)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DirectorStepEveryNodeUpdating)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
