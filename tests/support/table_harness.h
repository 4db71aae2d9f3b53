#pragma once
// The table screen of the real game, headless: the one harness of the
// table and aim suites (their fixtures are thin layers of names over it).
//
//   table_harness::TableHarness table({960.f, 640.f});
//   table.Launch();                        // the built package, every screen built
//   table.StartLevel(0);                   // as the stage select does
//   table.ClearTable();
//   table.AddBody(PHYSICS_WHITE_BALL, {300.f, 200.f});   // table frame, design pixels
//   table.Strike({0.f, 100.f});            // pixels per second
//   table.RunUntilShotEnds();
//
// The package is the built one (the package target; scripts/test builds
// it). A run without it fails and says so: the table's rules read the
// level tables and layouts from it, and its art is what the screen shows.
// A harness may instead play on a package of its own (UseOwnPackage): links
// to every file of the built package, into which a test writes level
// layouts of its own (layouts are read on demand, before or after Launch).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <box2d/box2d.h>

#include "engine/backends/null/null_renderer.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "formats/package_scramble.h"
#include "support/built_package.h"
#include "support/game_harness.h"
#include "table/body_sprite.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace table_harness {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;
constexpr float kBallDiameter = 22.f;

// A layout of level index `level` as the package holds it (before
// scrambling): mode, limit, balls at layout points, pocket items.
struct LayoutBall {
  _ePhysicsType kind;
  eng::Vec2 position;  // 960 x 640 layout frame
};
inline std::string LevelLayoutXml(uint32_t level, int mode, int limit, const std::vector<LayoutBall>& balls,
                                  const std::vector<int>& slots) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layout>\n";
  auto tag = [&](const std::string& name, const std::string& value) {
    xml += "  <Level" + std::to_string(level) + name + ">" + value + "</Level" + std::to_string(level) + name + ">\n";
  };
  tag("Mode", std::to_string(mode));
  tag("LimitData", std::to_string(limit));
  tag("Amout", std::to_string(balls.size()));
  int i = 0;
  for (const LayoutBall& ball : balls) {
    const std::string n = "Ball" + std::to_string(i++);
    tag(n + "Type", std::to_string(static_cast<int>(ball.kind)));
    tag(n + "Posx", std::to_string(ball.position.x));
    tag(n + "Posy", std::to_string(ball.position.y));
  }
  int p = 0;
  for (int slot : slots) tag("Slot" + std::to_string(p++) + "Type", std::to_string(slot));
  xml += "</Layout>\n";
  return xml;
}

// A package of a test's own in a temporary folder: links to every file of
// the built package; files written into it replace their links (never
// writing through one into the built package). Removed with the object.
class TestPackage {
 public:
  TestPackage() = default;
  TestPackage(const TestPackage&) = delete;
  TestPackage& operator=(const TestPackage&) = delete;
  ~TestPackage() {
    std::error_code ignored;
    if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
  }

  // The folder, made on first use.
  const std::string& Dir() {
    if (m_dir.empty()) Make();
    return m_dir;
  }

  // Writes `bytes` at `relative`, scrambled as the build does.
  void WriteScrambled(const std::string& relative, std::string bytes) {
    const fs::path target = fs::path(Dir()) / relative;
    fs::create_directories(target.parent_path());
    std::error_code ignored;
    fs::remove(target, ignored);
    ScramblePackageBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), GetPackageScrambleKey());
    std::ofstream out(target, std::ios::binary);
    out << bytes;
  }

  void WriteLevel(uint32_t level, const std::string& xml) {
    WriteScrambled("Rez/data/data" + std::to_string(level + 1) + ".xml", xml);
  }

 private:
  void Make() {
    char pattern[] = "/tmp/pocket-table-package-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) {
      ADD_FAILURE() << "no temporary folder for the test package";
      m_dir = "/tmp";
      return;
    }
    m_dir = dir;
    const fs::path real = BuiltPackage();
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(real, missing)) {
      if (!entry.is_regular_file()) continue;
      const fs::path target = fs::path(m_dir) / fs::relative(entry.path(), real);
      fs::create_directories(target.parent_path());
      fs::create_symlink(entry.path(), target);
    }
  }

  std::string m_dir;
};

class TableHarness {
 public:
  explicit TableHarness(eng::Size view = {960.f, 640.f}) : m_view(view) {}
  TableHarness(const TableHarness&) = delete;
  TableHarness& operator=(const TableHarness&) = delete;
  virtual ~TableHarness() {
    game.reset();
    eng::SetLogSink({});
  }

  // Plays on a package of the test's own (before Launch).
  TestPackage& UseOwnPackage() {
    if (!m_ownPackage) m_ownPackage = std::make_unique<TestPackage>();
    return *m_ownPackage;
  }
  // Draws every frame through a null renderer, as the game does on screen
  // (the aim guide is rebuilt in the drawing). Before Launch.
  void DrawEveryFrame() { m_draw = true; }

  // A fresh game at `view` (the last one's size when not given), launched
  // until every screen exists and the table screen is there.
  void Launch() { Launch(m_view); }
  void Launch(eng::Size view) {
    m_view = view;
    world = nullptr;
    game.reset();
    renderer.reset();
    ASSERT_TRUE(PackageIsBuilt());
    // A picture or sound the screens ask for and the package lacks is a
    // fault of the art checks (tests/assets), not of the table's rules.
    eng::SetLogSink([](eng::LogLevel, const std::string& line) {
      if (line.rfind("files: cannot open", 0) == 0 || line.rfind("render: no sprite frame", 0) == 0) return;
      std::fprintf(stderr, "%s\n", line.c_str());
    });
    game = std::make_unique<GameHarness>(view);
    eng::FileUtils::Instance().SetPackageRoot(m_ownPackage ? m_ownPackage->Dir() : BuiltPackage());
    if (m_draw) {
      renderer = std::make_unique<eng::NullRenderer>(view);
      game->runner.SetRenderer(renderer.get());
    }
    game->LaunchAndLoad();
    world = GameWorld();
    ASSERT_NE(world, nullptr);
  }

  CGuiWorldLayer& World() const { return *world; }
  eng::Size View() const { return m_view; }

  void Frames(int count) { game->runner.StepFrames(count); }
  void Down(eng::Vec2 p, int id = 0) { game->runner.TouchDown(id, p); }
  void Move(eng::Vec2 p, int id = 0) { game->runner.TouchMove(id, p); }
  void Up(eng::Vec2 p, int id = 0) { game->runner.TouchUp(id, p); }

  // Ends what runs on the table (a level in play is lost) and starts level
  // index `level` the way the stage select does.
  void EndAndStart(uint32_t level) {
    if (world->m_bPlaying) world->GameOver(false);
    world->EndGame();
    game->Gui().StartGame(level);
  }

  // Takes every ball and desk item off the table; the pockets stay.
  void ClearTable() {
    world->ClearAllBall();
    world->m_vNextBalls.clear();
  }

  // Puts a body of `kind` on the table at `at` (table frame, design pixels)
  // as a level start does; coloured balls join the queue when `queue`.
  CBodySprite* AddBody(_ePhysicsType kind, eng::Vec2 at, bool queue = true) {
    CBodySprite* sprite = world->MakeCircleBody(kind, b2_dynamicBody, TableToMetres(at), kBallDiameter,
                                                kind > PHYSICS_WHITE_BALL);
    world->m_vBodySprites.push_back(sprite);
    if (kind == PHYSICS_WHITE_BALL) world->m_pWhiteBall = sprite;
    if (queue && IsColouredBallKind(kind)) world->m_vNextBalls.push_back(kind);
    return sprite;
  }

  // The n-th body of that kind on the table, or null.
  CBodySprite* Find(_ePhysicsType kind, int nth = 0) const {
    for (CBodySprite* sprite : world->m_vBodySprites) {
      if (sprite->m_eType == kind && nth-- == 0) return sprite;
    }
    return nullptr;
  }

  size_t CountKind(_ePhysicsType kind) const {
    size_t count = 0;
    for (CBodySprite* sprite : world->m_vBodySprites) count += sprite->m_eType == kind;
    return count;
  }

  // A body's place in the table frame, design pixels.
  static eng::Vec2 TablePoint(const CBodySprite* sprite) { return TablePosition(sprite->m_pBody); }
  eng::Vec2 PocketCentre(int pocket) const { return TablePoint(world->m_vBodySprites[pocket]); }

  // Opens a shot the way the power bar's release does, with the white ball
  // moving at `velocity` design pixels per second.
  void Strike(eng::Vec2 velocity) {
    ASSERT_NE(world->m_pWhiteBall, nullptr);
    b2Body* white = world->m_pWhiteBall->m_pBody;
    const float mass = white->GetMass();
    world->ApplyWhiteBallImpulse(b2Vec2(mass * velocity.x / kPixelsPerMetre, mass * velocity.y / kPixelsPerMetre),
                                 white->GetPosition());
    if (world->m_pCue) world->m_pCue->SetVisible(false);
  }

  // Runs frames until the shot has ended (the cue is back) or the level is
  // over; false when neither happens within `limit` frames.
  bool RunUntilShotEnds(int limit = 3600) {
    for (int i = 0; i < limit; ++i) {
      Frames(1);
      if (world->IsCueVisible() || !world->m_bPlaying) return true;
    }
    return false;
  }

  // Runs frames until the pending undo of a fouled shot has happened.
  bool RunUntilUndo(int limit = 600) {
    for (int i = 0; i < limit && world->IsUndoPending(); ++i) Frames(1);
    return !world->IsUndoPending();
  }

  // Puts a ball on a pocket's centre, keeping its speed: it is taken on the
  // next frame.
  void Drop(CBodySprite* ball, int pocket) {
    ASSERT_NE(ball, nullptr);
    ball->m_pBody->SetTransform(TableToMetres(PocketCentre(pocket)), 0.f);
  }

  // Sound effects started with `path`.
  size_t Played(const std::string& path) const {
    return game->audio->CountCalls(eng::AudioCallKind::PlayEffect, path);
  }
  size_t HostCalls(const std::string& method) const { return game->host.CallsTo(method).size(); }

  std::unique_ptr<GameHarness> game;
  std::unique_ptr<eng::NullRenderer> renderer;
  CGuiWorldLayer* world = nullptr;

 private:
  eng::Size m_view;
  bool m_draw = false;
  std::unique_ptr<TestPackage> m_ownPackage;
};

}  // namespace table_harness
