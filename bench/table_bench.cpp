// The table's frame update during the break of a full rack, next to the raw
// Box2D step of the same world, and a whole break played until every ball
// rests.
//
// Counters: update_us and step_us are the medians per frame over the first
// second of the break, ratio is update_us / step_us; rest_ms is the median
// time of a whole break until the cue comes back.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/scene/scene.h"
#include "engine/runner/headless_runner.h"
#include "table/body_sprite.h"
#include "table/world_layer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.f / 60.f;
constexpr int kBreakFrames = 60;

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// One table in a running scene, reused by every run.
class Table {
 public:
  Table() : m_runner(eng::Size(960.f, 640.f)) {
    eng::Scene* scene = eng::Scene::Create();
    m_runner.GetDirector().RunWithScene(scene);
    m_layer = CGuiWorldLayer::Create();
    scene->AddChild(m_layer);
  }

  CGuiWorldLayer& Layer() { return *m_layer; }

  // Fifteen coloured balls in a triangle and the white ball, as a break
  // starts; a cue level with shots to spare, so nothing ends it.
  void Rack() {
    CGuiWorldLayer& t = *m_layer;
    t.EndGame();
    t.m_eGameMode = GAME_MODE_CUE_LIMIT;
    t.m_bPlaying = true;
    t.m_nCueLeft = 1000;
    t.m_bFoul = false;
    t.m_fRetryTime = 0.f;
    t.m_fBombTime = 0.f;
    t.m_nCueChange = 0;
    for (_eSlotItem& item : t.m_eSlotItems) item = SLOT_ITEM_NONE;
    const float cx = 480.f;
    const float cy = 320.f - 33.f;
    const float d = 22.1f;  // a hair more than a diameter, so the rack starts at rest
    int kind = 0;
    for (int row = 0; row < 5; ++row) {
      for (int i = 0; i <= row; ++i) {
        const float x = cx + 200.f + row * d * 0.8660254f;
        const float y = cy + (i - row / 2.f) * d;
        Add(static_cast<_ePhysicsType>(kind++ % 8), x, y);
      }
    }
    t.m_pWhiteBall = Add(PHYSICS_WHITE_BALL, cx - 250.f, cy);
  }

  void Strike() {
    CGuiWorldLayer& t = *m_layer;
    b2Body* white = t.m_pWhiteBall->m_pBody;
    t.ApplyWhiteBallImpulse(b2Vec2(white->GetMass() * 45.f, white->GetMass() * 0.37f), white->GetPosition());
  }

  bool AllResting() const {
    for (const CBodySprite* sprite : m_layer->m_vBodySprites) {
      if (!IsBallKind(sprite->m_eType)) continue;
      const b2Body* body = sprite->m_pBody;
      if (body->GetAngularVelocity() != 0.f || body->GetLinearVelocity().x != 0.f ||
          body->GetLinearVelocity().y != 0.f) {
        return false;
      }
    }
    return true;
  }

 private:
  CBodySprite* Add(_ePhysicsType kind, float x, float y) {
    CBodySprite* sprite = m_layer->MakeCircleBody(kind, b2_dynamicBody, b2Vec2(x / 32.f, y / 32.f), 22.f, false);
    m_layer->m_vBodySprites.push_back(sprite);
    return sprite;
  }

  eng::HeadlessRunner m_runner;
  CGuiWorldLayer* m_layer = nullptr;
};

Table& SharedTable() {
  // The rack has no art loaded; its missing-frame warnings are not news.
  eng::SetLogLevel(eng::LogLevel::Error);
  static Table table;
  return table;
}

void BM_BreakFrameUpdate(benchmark::State& state) {
  Table& table = SharedTable();
  CGuiWorldLayer& layer = table.Layer();
  std::vector<double> update;
  std::vector<double> step;
  for (auto _ : state) {
    table.Rack();
    table.Strike();
    for (int frame = 0; frame < kBreakFrames; ++frame) {
      const auto start = Clock::now();
      layer.Update(kDt);
      update.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    table.Rack();
    table.Strike();
    for (int frame = 0; frame < kBreakFrames; ++frame) {
      const auto start = Clock::now();
      layer.m_pWorld->Step(kDt, 8, 1);
      step.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  const double updateMedian = Median(update);
  const double stepMedian = Median(step);
  state.counters["update_us"] = updateMedian;
  state.counters["step_us"] = stepMedian;
  state.counters["ratio"] = stepMedian > 0.0 ? updateMedian / stepMedian : 0.0;
}
BENCHMARK(BM_BreakFrameUpdate)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_BreakToRest(benchmark::State& state) {
  Table& table = SharedTable();
  CGuiWorldLayer& layer = table.Layer();
  std::vector<double> runs;
  int frames = 0;
  for (auto _ : state) {
    table.Rack();
    table.Strike();
    const auto start = Clock::now();
    frames = 0;
    // Until the white ball is on the table and every ball has stopped (at
    // most two minutes of play).
    do {
      layer.Update(kDt);
      ++frames;
    } while (!(layer.m_pWhiteBall && table.AllResting()) && frames < 7200);
    runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["rest_ms"] = Median(runs);
  state.counters["frames"] = frames;
}
BENCHMARK(BM_BreakToRest)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
