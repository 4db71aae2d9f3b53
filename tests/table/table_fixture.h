#pragma once
// The table suite's fixture: the table harness (tests/support) under the
// names these tests use. Ball positions are table-frame design pixels,
// which are screen pixels at 960 x 640.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/draw/draw_node.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/sprite.h"
#include "engine/ui/menu.h"
#include "support/table_harness.h"
#include "table/geometry.h"

namespace table_test {

constexpr float kDt = table_harness::kFrame;

// The built package the tests play on.
inline std::string TestPackageDir() { return table_harness::BuiltPackage(); }

struct Ball {
  _ePhysicsType kind;
  float x;  // screen pixels
  float y;
};

class TableTest : public ::testing::Test, public table_harness::TableHarness {
 protected:
  void SetUp() override { Launch(eng::Size(960.f, 640.f)); }

  void Launch(eng::Size view) {
    TableHarness::Launch(view);
    CGuiWorldLayer::s_nWinCount = 0;
  }

  CGuiWorldLayer& T() { return World(); }
  CDataManager& Data() { return game->Data(); }
  _stUserData& User() { return Data().GetUserData(); }
  eng::NullAudioEngine& Audio() { return *game->audio; }

  // Ends what runs on the table and starts level index `level` the way the
  // stage select does.
  void Start(uint32_t level) { EndAndStart(level); }

  // Replaces the balls of the running level by these, queued for the
  // target in this order, and aims the cue as a new turn does.
  void Place(std::initializer_list<Ball> balls) {
    ClearTable();
    for (const Ball& ball : balls) AddBody(ball.kind, eng::Vec2(ball.x, ball.y));
    CGuiWorldLayer& t = T();
    t.m_eTargetBall = kNoPhysicsType;
    t.ShowNextBall();
    if (t.m_pCue) t.m_pCue->SetVisible(false);
    t.ShowCue(false);
  }

  static eng::Vec2 PixelPosition(const CBodySprite* sprite) { return TablePoint(sprite); }

  // A gentle shot straight up the cloth: the white ball rolls for about
  // three seconds and hits nothing when it starts below y = 350.
  void SlowStrike() { Strike(eng::Vec2(0.f, 100.f)); }

  static std::string Text(const eng::LabelBMFont* label) { return label ? label->GetString() : "<none>"; }
};

}  // namespace table_test
