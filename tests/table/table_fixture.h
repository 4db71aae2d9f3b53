#pragma once
// The whole game headless with the table screen in front, and helpers that
// lay out a table, strike the white ball and let balls drop into pockets.
//
// The package is the built one; where it has not been built, a package made
// here from content/ (the tables and level layouts, scrambled as the build
// does) stands in, so the rules can be tested without the art.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "core/package_scramble.h"
#include "engine/base/log.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/sprite.h"
#include "engine/ui/menu.h"
#include "support/game_harness.h"
#include "table/body_sprite.h"
#include "table/geometry.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace table_test {

constexpr float kDt = 1.f / 60.f;

inline std::string TestPackageDir() {
  namespace fs = std::filesystem;
  static const std::string dir = [] {
    const fs::path built = GameHarness::PackageDir();
    if (fs::exists(built / "Rez/cfg/levels.csv") && fs::exists(built / "Rez/data/data1.xml")) return built.string();
    const fs::path made = fs::temp_directory_path() / ("pocket-order-table-package-" + std::to_string(getpid()));
    const fs::path content = fs::path(POCKET_SOURCE_DIR) / "content";
    auto copy = [&](const fs::path& from, const fs::path& to) {
      std::ifstream in(from, std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ScramblePackageBytes(bytes.data(), bytes.size(), GetPackageScrambleKey());
      fs::create_directories(to.parent_path());
      std::ofstream out(to, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    for (const auto& entry : fs::directory_iterator(content / "cfg")) {
      copy(entry.path(), made / "Rez/cfg" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(content / "levels")) {
      copy(entry.path(), made / "Rez/data" / entry.path().filename());
    }
    return made.string();
  }();
  return dir;
}

struct Ball {
  _ePhysicsType kind;
  float x;  // screen pixels
  float y;
};

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override { Launch(eng::Size(960.f, 640.f)); }

  void Launch(eng::Size view) {
    game.reset();
    // Without the built package the art and fonts are missing; the tables
    // and layouts are all the rules need.
    eng::SetLogSink([](eng::LogLevel, const std::string& line) {
      if (line.rfind("files: cannot open", 0) == 0 || line.rfind("render: no sprite frame", 0) == 0) return;
      std::fprintf(stderr, "%s\n", line.c_str());
    });
    game = std::make_unique<GameHarness>(view);
    eng::FileUtils::Instance().SetPackageRoot(TestPackageDir());
    game->LaunchAndLoad();
    CGuiWorldLayer::s_nWinCount = 0;
    ASSERT_NE(g_pGameKernel->GetWorld(), nullptr);
  }

  CGuiWorldLayer& T() { return *g_pGameKernel->GetWorld(); }
  CDataManager& Data() { return game->Data(); }
  _stUserData& User() { return Data().GetUserData(); }
  eng::NullAudioEngine& Audio() { return *game->audio; }

  // Ends what runs on the table and starts level index `level` the way the
  // stage select does.
  void Start(uint32_t level) {
    if (T().m_bPlaying) T().GameOver(false);
    T().EndGame();
    game->Gui().StartGame(level);
  }

  void Frames(int count) { game->runner.StepFrames(count); }

  // Runs frames until the shot has ended (the cue is back) or the level is
  // over; false when neither happens within `limit` frames.
  bool RunUntilShotEnds(int limit = 3600) {
    for (int i = 0; i < limit; ++i) {
      Frames(1);
      if (T().IsCueVisible() || !T().m_bPlaying) return true;
    }
    return false;
  }

  // Replaces the balls of the running level by these, queued for the
  // target in this order, and aims the cue as a new turn does.
  void Place(std::initializer_list<Ball> balls) {
    CGuiWorldLayer& t = T();
    t.ClearAllBall();
    t.m_vNextBalls.clear();
    for (const Ball& ball : balls) {
      CBodySprite* sprite = t.MakeCircleBody(ball.kind, b2_dynamicBody, b2Vec2(ball.x / 32.f, ball.y / 32.f), 22.f,
                                             ball.kind > PHYSICS_WHITE_BALL);
      t.m_vBodySprites.push_back(sprite);
      if (ball.kind == PHYSICS_WHITE_BALL) t.m_pWhiteBall = sprite;
      if (IsColouredBallKind(ball.kind)) t.m_vNextBalls.push_back(ball.kind);
    }
    t.m_eTargetBall = kNoPhysicsType;
    t.ShowNextBall();
    if (t.m_pCue) t.m_pCue->SetVisible(false);
    t.ShowCue(false);
  }

  // The n-th body of that kind on the table, or null.
  CBodySprite* Find(_ePhysicsType kind, int nth = 0) {
    for (CBodySprite* sprite : T().m_vBodySprites) {
      if (sprite->m_eType == kind && nth-- == 0) return sprite;
    }
    return nullptr;
  }

  size_t CountKind(_ePhysicsType kind) {
    size_t count = 0;
    for (CBodySprite* sprite : T().m_vBodySprites) count += sprite->m_eType == kind;
    return count;
  }

  eng::Vec2 PocketCentre(int pocket) {
    const b2Vec2 p = T().m_vBodySprites[pocket]->m_pBody->GetPosition();
    return {p.x * 32.f, p.y * 32.f};
  }

  static eng::Vec2 PixelPosition(const CBodySprite* sprite) {
    const b2Vec2 p = sprite->m_pBody->GetPosition();
    return {p.x * 32.f, p.y * 32.f};
  }

  // Opens a shot the way the power bar's release does, with the white ball
  // moving at `velocity` pixels per second.
  void Strike(eng::Vec2 velocity) {
    CGuiWorldLayer& t = T();
    ASSERT_NE(t.m_pWhiteBall, nullptr);
    b2Body* white = t.m_pWhiteBall->m_pBody;
    const float mass = white->GetMass();
    t.ApplyWhiteBallImpulse(b2Vec2(mass * velocity.x / 32.f, mass * velocity.y / 32.f), white->GetPosition());
    if (t.m_pCue) t.m_pCue->SetVisible(false);
  }

  // A gentle shot straight up the cloth: the white ball rolls for about
  // three seconds and hits nothing when it starts below y = 350.
  void SlowStrike() { Strike(eng::Vec2(0.f, 100.f)); }

  // Runs frames until the pending undo of a fouled shot has happened.
  bool RunUntilUndo(int limit = 600) {
    for (int i = 0; i < limit && T().m_fRetryTime != 0.f; ++i) Frames(1);
    return T().m_fRetryTime == 0.f;
  }

  // Puts a ball on a pocket's centre, keeping its speed: it is taken on the
  // next frame.
  void Drop(CBodySprite* ball, int pocket) {
    ASSERT_NE(ball, nullptr);
    const eng::Vec2 c = PocketCentre(pocket);
    ball->m_pBody->SetTransform(b2Vec2(c.x / 32.f, c.y / 32.f), 0.f);
  }

  static std::string Text(const eng::LabelBMFont* label) { return label ? label->GetString() : "<none>"; }

  size_t Played(const std::string& path) { return Audio().CountCalls(eng::AudioCallKind::PlayEffect, path); }

  size_t HostCalls(const std::string& method) { return game->host.CallsTo(method).size(); }

  std::unique_ptr<GameHarness> game;
};

}  // namespace table_test
