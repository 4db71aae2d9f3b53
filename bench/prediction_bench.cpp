// The aim guide's prediction (CalculateCue) over a full rack, and how well
// it foretells the real shot.
//
// BM_CalculateCue: one prediction with drawing, aimed in turn at each of 64
// directions into a rack of fifteen balls; the median of the repetitions is
// the figure (goal: at most 15 us per call).
//
// Fidelity (printed after the benchmarks, not a pass/fail): 300 straight and
// cut shots without a strike point, each with a few other balls about, are
// predicted and then played in the real frame update. Reported: how often
// the first ball the white ball really touches is the predicted first ball
// (goal: at least 99 %), and the median distance between the predicted
// ghost position and the white ball's centre at that first contact (goal:
// at most 2 px).
//
// The game runs headless on the built package when it exists, otherwise on
// a package made from the source tables and layouts.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "app/game_application.h"
#include "core/game_kernel.h"
#include "data/data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/backends/null/audio_null.h"
#include "engine/backends/null/null_renderer.h"
#include "engine/base/log.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/sprite.h"
#include "engine/files/file_utils.h"
#include "engine/runner/headless_runner.h"
#include "formats/package_scramble.h"
#include "gui/gui_manager.h"
#include "table/body_sprite.h"
#include "table/contact_listener.h"
#include "table/geometry.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// A small fixed generator, so every run plays the same shots.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : m_state(seed) {}
  float Uniform(float lo, float hi) {
    m_state = m_state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t m_state;
};

// Where a package can be found or made.
std::string PreparePackage() {
  const fs::path real = fs::path(POCKET_BUILD_DIR) / "package";
  if (fs::exists(real / "Rez/cfg/config.csv")) return real.string();
  char pattern[] = "/tmp/pocket-bench-package-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return real.string();
  const fs::path content = fs::path(POCKET_SOURCE_DIR) / "content";
  auto copy = [&](const fs::path& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ScramblePackageBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), GetPackageScrambleKey());
    const fs::path target = fs::path(dir) / to;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << bytes;
  };
  for (const char* table : {"config.csv", "cue.csv", "upgrade.csv", "levels.csv"}) {
    copy(content / "cfg" / table, std::string("Rez/cfg/") + table);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(content / "levels")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    copy(entry.path(), "Rez/data/" + entry.path().filename().string());
  }
  return dir;
}

// Records where the white ball is when it first touches another ball or a
// rail, and passes every event on to the table's own listener.
class FirstContactProbe : public b2ContactListener {
 public:
  explicit FirstContactProbe(b2ContactListener* table) : m_table(table) {}

  void Reset(CBodySprite* white) {
    m_white = white;
    m_done = false;
    m_kind = -1;
  }
  bool Done() const { return m_done; }
  int Kind() const { return m_kind; }  // -1: a rail or a pocket came first
  eng::Vec2 WhiteCentre() const { return m_centre; }

  void BeginContact(b2Contact* contact) override {
    Observe(contact);
    m_table->BeginContact(contact);
  }
  void EndContact(b2Contact* contact) override { m_table->EndContact(contact); }

 private:
  void Observe(b2Contact* contact) {
    if (m_done || !m_white) return;
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    b2Body* white = m_white->m_pBody;
    if (a != white && b != white) return;
    b2Body* other = a == white ? b : a;
    const CBodySprite* sprite = BodySpriteOf(other);
    if (sprite && IsDeskItemKind(sprite->m_eType)) return;  // sensors only
    if (sprite && IsPocketKind(sprite->m_eType)) return;    // open pockets are sensors
    m_done = true;
    if (!sprite || !IsBallKind(sprite->m_eType)) return;
    m_kind = sprite->m_eType;
    // The contact may be found with the balls already overlapping: step
    // back along the white ball's path to where the centres were 22 s apart.
    const float s = TableScale();
    const eng::Vec2 p(white->GetPosition().x * 32.f, white->GetPosition().y * 32.f);
    const eng::Vec2 o(other->GetPosition().x * 32.f, other->GetPosition().y * 32.f);
    const b2Vec2 v = white->GetLinearVelocity();
    const eng::Vec2 back = eng::Vec2(-v.x, -v.y).Normalized();
    const eng::Vec2 w = p - o;
    const float r = 22.f * s;
    const float bq = 2.f * w.Dot(back);
    const float cq = w.LengthSquared() - r * r;
    const float disc = bq * bq - 4.f * cq;
    float t = 0.f;
    if (cq < 0.f && disc >= 0.f) t = (-bq + std::sqrt(disc)) / 2.f;
    m_centre = p + back * t;
  }

  b2ContactListener* m_table;
  CBodySprite* m_white = nullptr;
  bool m_done = false;
  int m_kind = -1;
  eng::Vec2 m_centre;
};

class Game {
 public:
  Game() : m_runner(eng::Size(960.f, 640.f)), m_renderer(eng::Size(960.f, 640.f)) {
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    char pattern[] = "/tmp/pocket-bench-data-XXXXXX";
    const char* dir = mkdtemp(pattern);
    eng::FileUtils::Instance().SetWritablePath(dir ? dir : "/tmp");
    eng::FileUtils::Instance().SetPackageRoot(PreparePackage());
    eng::SetAudioEngine(std::make_unique<eng::NullAudioEngine>());
    m_app = std::make_unique<GameApplication>();
    m_runner.SetRenderer(&m_renderer);
    m_runner.Launch(*m_app);
    for (int i = 0; i < 120 && !Loaded(); ++i) m_runner.StepFrames(1);
    m_world = Loaded() ? GameWorld() : nullptr;
    if (!m_world) return;
    g_pGameKernel->GetGuiManager()->StartGame(0);
    m_world->m_nCueLeft = 100000;
    m_probe = std::make_unique<FirstContactProbe>(m_world->m_pContactListener);
    m_world->m_pWorld->SetContactListener(m_probe.get());
  }

  bool Ok() const { return m_world != nullptr; }
  CGuiWorldLayer& World() { return *m_world; }
  eng::HeadlessRunner& Runner() { return m_runner; }
  FirstContactProbe& Probe() { return *m_probe; }

  void Place(const std::vector<std::pair<_ePhysicsType, eng::Vec2>>& balls) {
    CGuiWorldLayer& w = *m_world;
    if (!w.m_bPlaying) {
      w.EndGame();
      g_pGameKernel->GetGuiManager()->StartGame(0);
      w.m_nCueLeft = 100000;
    }
    w.ClearAllBall();
    w.m_fRetryTime = 0.f;
    if (w.m_pCue) w.m_pCue->SetVisible(false);
    for (const auto& [kind, p] : balls) {
      CBodySprite* sprite = w.MakeCircleBody(kind, b2_dynamicBody, b2Vec2(p.x / 32.f, p.y / 32.f), 22.f, false);
      w.m_vBodySprites.push_back(sprite);
      if (kind == PHYSICS_WHITE_BALL) w.m_pWhiteBall = sprite;
    }
    w.m_nCueChange = 0;
    w.m_bFoul = false;
    w.ShowCue(false);
  }

  void Aim(eng::Vec2 target) {
    m_world->m_vAimTarget = target;
    m_world->CueFaceTo(target);
    m_world->m_bAimStarted = true;
  }

  // One prediction as the frame's drawing makes it.
  int Predict() {
    m_world->m_pGuide->Clear();
    m_world->m_pGuideOutline->Clear();
    int kind = -1;
    m_world->CalculateCue(true, kind);
    return kind;
  }

  // Centre of the guide's circle (the ghost position), if one was drawn.
  bool Ghost(eng::Vec2& centre) const {
    const std::vector<eng::Vertex>& v = m_world->m_pGuide->GetTriangles();
    constexpr size_t kCircle = 36 * 6;
    if (v.size() < kCircle) return false;
    eng::Vec2 sum;
    for (size_t i = 0; i < kCircle; ++i) sum += v[i].position;
    centre = sum / static_cast<float>(kCircle);
    return true;
  }

 private:
  static bool Loaded() {
    return g_pGameKernel && g_pGameKernel->GetGuiManager() && g_pGameKernel->GetGuiManager()->IsBuilt();
  }

  eng::HeadlessRunner m_runner;
  eng::NullRenderer m_renderer;
  std::unique_ptr<GameApplication> m_app;
  CGuiWorldLayer* m_world = nullptr;
  std::unique_ptr<FirstContactProbe> m_probe;
};

std::unique_ptr<Game> g_game;

Game& TheGame() {
  if (!g_game) g_game = std::make_unique<Game>();
  return *g_game;
}

// Fifteen coloured balls in a triangle on the right, the white ball on the left.
std::vector<std::pair<_ePhysicsType, eng::Vec2>> FullRack() {
  std::vector<std::pair<_ePhysicsType, eng::Vec2>> balls;
  balls.push_back({PHYSICS_WHITE_BALL, {250.f, 287.f}});
  const float step = 22.2f;
  int n = 0;
  for (int row = 0; row < 5; ++row) {
    for (int i = 0; i <= row; ++i) {
      const float x = 640.f + row * step * 0.8660254f;
      const float y = 287.f + (static_cast<float>(i) - row * 0.5f) * step;
      balls.push_back({static_cast<_ePhysicsType>(n++ % 8), {x, y}});
    }
  }
  return balls;
}

void BM_CalculateCue(benchmark::State& state) {
  Game& game = TheGame();
  if (!game.Ok()) {
    state.SkipWithError("the game did not load");
    return;
  }
  game.Place(FullRack());
  std::vector<eng::Vec2> aims;
  for (int i = 0; i < 64; ++i) {
    // Across the rack and beside it, so rails and balls both come first.
    const float y = 287.f + (static_cast<float>(i) - 31.5f) * 4.f;
    aims.push_back({700.f, y});
  }
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    game.Aim(aims[i++ % aims.size()]);
    const int kind = game.Predict();
    if (kind >= 0) ++hits;
    benchmark::DoNotOptimize(kind);
  }
  state.counters["ball_first"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CalculateCue)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Plays the fidelity shots and prints the two figures.
void ReportFidelity() {
  Game& game = TheGame();
  if (!game.Ok()) {
    std::printf("prediction fidelity: the game did not load\n");
    return;
  }
  CGuiWorldLayer& w = game.World();
  const float s = TableScale();
  const float maxPower = g_pGameKernel->GetDataManager()->GetConfig().maxPower;
  Lcg random(20260101u);
  constexpr int kShots = 300;
  int same = 0, played = 0;
  std::vector<double> distances;
  for (int shot = 0; shot < kShots; ++shot) {
    // White ball and object ball inside the cloth, 80 to 400 px apart.
    const eng::Vec2 centre(480.f, 287.f);
    std::vector<std::pair<_ePhysicsType, eng::Vec2>> balls;
    eng::Vec2 white, object;
    for (;;) {
      white = centre + eng::Vec2(random.Uniform(-360.f, 360.f), random.Uniform(-160.f, 160.f));
      const float a = random.Uniform(0.f, 6.2831853f);
      object = white + eng::Vec2(std::cos(a), std::sin(a)) * random.Uniform(80.f, 400.f);
      if (std::fabs(object.x - centre.x) < 380.f && std::fabs(object.y - centre.y) < 170.f) break;
    }
    balls.push_back({PHYSICS_WHITE_BALL, white});
    balls.push_back({PHYSICS_BALL_1, object});
    // Up to three more balls somewhere else on the cloth.
    for (int k = 0; k < 3; ++k) {
      const eng::Vec2 p = centre + eng::Vec2(random.Uniform(-380.f, 380.f), random.Uniform(-170.f, 170.f));
      bool clear = true;
      for (const auto& ball : balls) clear = clear && Math_p2pDistance(p, ball.second) > 30.f;
      if (clear) balls.push_back({static_cast<_ePhysicsType>(PHYSICS_BALL_2 + k), p});
    }
    // Straight at the ball for a fifth of the shots, cut by up to 0.9 of a
    // full ball's width otherwise.
    const float cut = shot % 5 == 0 ? 0.f : random.Uniform(-0.9f, 0.9f) * 22.f * s;
    const eng::Vec2 u = (object - white).Normalized();
    const eng::Vec2 target = object + eng::Vec2(-u.y, u.x) * cut;

    game.Place(balls);
    game.Aim(target);
    const int predicted = game.Predict();
    eng::Vec2 ghost;
    const bool hasGhost = game.Ghost(ghost);

    const eng::Vec2 aim = Math_getNormal(w.m_vAimTarget, w.m_pCue->GetPosition());
    const float m = maxPower * 0.4f;
    game.Probe().Reset(w.m_pWhiteBall);
    w.ApplyWhiteBallImpulse(b2Vec2(aim.x * m, aim.y * m), w.m_pWhiteBall->m_pBody->GetPosition());
    w.m_pCue->SetVisible(false);
    for (int frame = 0; frame < 240 && !game.Probe().Done(); ++frame) game.Runner().StepFrames(1);
    if (!game.Probe().Done()) continue;
    ++played;
    const int real = game.Probe().Kind();
    if (real == predicted) {
      ++same;
      if (real >= 0 && hasGhost) distances.push_back(Math_p2pDistance(ghost, game.Probe().WhiteCentre()));
    }
  }
  std::printf("prediction fidelity: %d of %d shots (%.1f %%) touch the predicted first ball first; "
              "median ghost-to-contact distance %.2f px over %zu ball hits\n",
              same, played, played ? 100.0 * same / played : 0.0, Median(distances), distances.size());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReportFidelity();
  g_game.reset();
  return 0;
}
