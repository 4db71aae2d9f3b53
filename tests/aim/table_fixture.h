#pragma once
// The table screen of the real game, headless, for the aiming, prediction,
// pause and result scenarios.
//
// Each test gets a package of its own in a temporary folder: links to every
// file of the built package when it exists (art, fonts, sounds, tables,
// layouts), otherwise the source tables and layouts scrambled as the build
// would. Tests may add level layouts before or after launch (layouts are
// read on demand). A null renderer draws every frame, so the aim guide is
// rebuilt as in the game.
//
// Balls are placed with the table's own operations (MakeCircleBody, ShowCue)
// and the aim is set on the cue where a test needs an exact direction; the
// play itself goes through touches at screen points and frames.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/package_scramble.h"
#include "engine/backends/null/null_renderer.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/progress_timer.h"
#include "engine/ui/menu.h"
#include "gui/menu_anim_item.h"
#include "engine/draw/sprite.h"
#include "engine/files/file_utils.h"
#include "support/game_harness.h"
#include "table/body_sprite.h"
#include "table/geometry.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace aim_test {

namespace fs = std::filesystem;

struct Ball {
  _ePhysicsType kind;
  eng::Vec2 position;  // screen pixels
};

// One shape set of the aim guide as the player sees it: the circle at the
// ghost position and the lines after it, in drawing order.
struct GuideShapes {
  bool drawn = false;
  eng::Vec2 circle;
  std::vector<std::pair<eng::Vec2, eng::Vec2>> lines;
  eng::Color4B colour;
};

// Reads back what a line-drawing node holds: a 36-segment circle outline
// (36 quads) followed by straight segments (one quad each).
inline GuideShapes ReadGuide(const eng::DrawNode* node) {
  GuideShapes shapes;
  if (!node) return shapes;
  const std::vector<eng::Vertex>& v = node->GetTriangles();
  constexpr size_t kCircleVertices = 36 * 6;
  if (v.size() < kCircleVertices) return shapes;
  shapes.drawn = true;
  shapes.colour = v[0].color;
  eng::Vec2 sum;
  for (size_t i = 0; i < kCircleVertices; ++i) sum += v[i].position;
  shapes.circle = sum / static_cast<float>(kCircleVertices);
  for (size_t i = kCircleVertices; i + 6 <= v.size(); i += 6) {
    // A quad (from + n, to + n, to - n, from - n) as two triangles.
    const eng::Vec2 from = (v[i].position + v[i + 5].position) * 0.5f;
    const eng::Vec2 to = (v[i + 1].position + v[i + 2].position) * 0.5f;
    shapes.lines.push_back({from, to});
  }
  return shapes;
}

inline float AngleDeg(eng::Vec2 v) { return std::atan2(v.y, v.x) * 180.f / 3.14159265f; }

// Signed difference a - b in degrees, in (-180, 180].
inline float TurnDeg(float a, float b) {
  float d = a - b;
  while (d > 180.f) d -= 360.f;
  while (d <= -180.f) d += 360.f;
  return d;
}

class TableFixture {
 public:
  explicit TableFixture(eng::Size view = {960.f, 640.f}) : m_view(view) {}

  ~TableFixture() {
    game.reset();
    eng::SetLogSink({});
    std::error_code ignored;
    if (!m_package.empty()) fs::remove_all(m_package, ignored);
  }

  // Builds the test package and launches the game until every screen exists.
  void Launch() {
    // Without the built package there is no art: the missing files are expected.
    if (!RealPackageExists()) eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    game = std::make_unique<GameHarness>(m_view);
    if (m_package.empty()) BuildPackage();
    eng::FileUtils::Instance().SetPackageRoot(m_package);
    renderer = std::make_unique<eng::NullRenderer>(m_view);
    game->runner.SetRenderer(renderer.get());
    game->LaunchAndLoad();
    world = game->Gui().GetWorld();
    ASSERT_NE(world, nullptr);
  }

  static bool RealPackageExists() { return fs::exists(GameHarness::PackageDir() + "/Rez/cfg/config.csv"); }

  // Writes the layout of level index `level` into the test package. Before
  // Launch: the screens read the layouts while they are built.
  void WriteLevel(uint32_t level, int mode, int limit, std::initializer_list<Ball> balls,
                  std::initializer_list<int> slots = {}) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layout>\n";
    auto tag = [&](const std::string& name, const std::string& value) {
      xml += "  <Level" + std::to_string(level) + name + ">" + value + "</Level" + std::to_string(level) + name +
             ">\n";
    };
    tag("Mode", std::to_string(mode));
    tag("LimitData", std::to_string(limit));
    tag("Amout", std::to_string(balls.size()));
    int i = 0;
    for (const Ball& ball : balls) {
      const std::string n = "Ball" + std::to_string(i++);
      tag(n + "Type", std::to_string(static_cast<int>(ball.kind)));
      tag(n + "Posx", std::to_string(ball.position.x));
      tag(n + "Posy", std::to_string(ball.position.y));
    }
    int p = 0;
    for (int slot : slots) tag("Slot" + std::to_string(p++) + "Type", std::to_string(slot));
    xml += "</Layout>\n";
    if (m_package.empty()) BuildPackage();
    WritePackageFile("Rez/data/data" + std::to_string(level + 1) + ".xml", xml, true);
  }

  void StartLevel(uint32_t level) {
    game->Gui().StartGame(level);
    Frames(1);
  }

  // Replaces the balls on the table and shows the cue on the white ball as
  // at the end of a shot. Positions are screen pixels.
  void Arrange(std::initializer_list<Ball> balls, _ePhysicsType target = PHYSICS_BALL_1) {
    world->ClearAllBall();
    if (world->m_pCue) world->m_pCue->SetVisible(false);
    for (const Ball& ball : balls) {
      // The world is the table frame; a screen point goes there first.
      CBodySprite* sprite = world->MakeCircleBody(ball.kind, b2_dynamicBody,
                                                  TableToMetres(ScreenToTable(ball.position)), 22.f,
                                                  ball.kind > PHYSICS_WHITE_BALL);
      world->m_vBodySprites.push_back(sprite);
      if (ball.kind == PHYSICS_WHITE_BALL) world->m_pWhiteBall = sprite;
    }
    world->m_eTargetBall = target;
    world->m_nCueChange = 0;
    world->ShowCue(false);
  }

  // Points the cue exactly at `target`.
  void AimAt(eng::Vec2 target) {
    world->m_vAimTarget = target;
    world->CueFaceTo(target);
    world->m_bAimStarted = true;
  }

  void Frames(int count) { game->runner.StepFrames(count); }
  void Down(eng::Vec2 p, int id = 0) { game->runner.TouchDown(id, p); }
  void Move(eng::Vec2 p, int id = 0) { game->runner.TouchMove(id, p); }
  void Up(eng::Vec2 p, int id = 0) { game->runner.TouchUp(id, p); }

  static float S() { return TableScale(); }
  eng::Vec2 Centre() const { return {m_view.width / 2.f, m_view.height / 2.f}; }
  eng::Vec2 CuePos() const { return world->m_pCue->GetPosition(); }
  float AimAngle() const { return AngleDeg(world->m_vAimTarget - CuePos()); }
  // A point at `distance` pixels from the cue, at clockwise bearing `deg`.
  eng::Vec2 AtBearing(float deg, float distance = 150.f) const {
    const float rad = deg * 3.14159265f / 180.f;
    return CuePos() + eng::Vec2(std::cos(rad), -std::sin(rad)) * distance;
  }

  int CountEffect(const std::string& path) const {
    int n = 0;
    for (const eng::AudioCall& call : game->audio->GetCalls()) {
      if (call.kind == eng::AudioCallKind::PlayEffect && call.path == path) ++n;
    }
    return n;
  }

  std::unique_ptr<GameHarness> game;
  std::unique_ptr<eng::NullRenderer> renderer;
  CGuiWorldLayer* world = nullptr;

 private:
  void BuildPackage() {
    char pattern[] = "/tmp/pocket-aim-package-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    m_package = dir;
    const fs::path real = GameHarness::PackageDir();
    if (RealPackageExists()) {
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(real)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = fs::path(m_package) / fs::relative(entry.path(), real);
        fs::create_directories(target.parent_path());
        fs::create_symlink(entry.path(), target);
      }
    } else {
      const fs::path content = fs::path(POCKET_SOURCE_DIR) / "content";
      for (const char* table : {"config.csv", "cue.csv", "upgrade.csv", "levels.csv"}) {
        WritePackageFile(std::string("Rez/cfg/") + table, ReadText(content / "cfg" / table), true);
      }
      for (const fs::directory_entry& entry : fs::directory_iterator(content / "levels")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        WritePackageFile("Rez/data/" + entry.path().filename().string(), ReadText(entry.path()), true);
      }
    }
  }

  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void WritePackageFile(const std::string& relative, std::string bytes, bool scramble) {
    const fs::path target = fs::path(m_package) / relative;
    fs::create_directories(target.parent_path());
    std::error_code ignored;
    fs::remove(target, ignored);  // never write through a link into the real package
    if (scramble) {
      ScramblePackageBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), GetPackageScrambleKey());
    }
    std::ofstream out(target, std::ios::binary);
    out << bytes;
  }

  eng::Size m_view;
  std::string m_package;
};

}  // namespace aim_test
