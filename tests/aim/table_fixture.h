#pragma once
// The aim suite's fixture: the table harness (tests/support) on a package
// of the test's own, drawing every frame through a null renderer so the aim
// guide is rebuilt as in the game, under the names these tests use.
//
// Tests may add level layouts before or after launch (layouts are read on
// demand). Balls are placed with the table's own operations (MakeCircleBody,
// ShowCue) and the aim is set on the cue where a test needs an exact
// direction; the play itself goes through touches at screen points and
// frames.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/sprite.h"
#include "engine/ui/menu.h"
#include "gui/menu_anim_item.h"
#include "support/table_harness.h"
#include "table/geometry.h"

namespace aim_test {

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

class TableFixture : public table_harness::TableHarness {
 public:
  explicit TableFixture(eng::Size view = {960.f, 640.f}) : TableHarness(view) {
    UseOwnPackage();
    DrawEveryFrame();
  }

  // Writes the layout of level index `level` into the test package. Before
  // Launch: the screens read the layouts while they are built.
  void WriteLevel(uint32_t level, int mode, int limit, std::initializer_list<Ball> balls,
                  std::initializer_list<int> slots = {}) {
    std::vector<table_harness::LayoutBall> layout;
    for (const Ball& ball : balls) layout.push_back({ball.kind, ball.position});
    UseOwnPackage().WriteLevel(level, table_harness::LevelLayoutXml(level, mode, limit, layout, slots));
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
    // The world is the table frame; a screen point goes there first.
    for (const Ball& ball : balls) AddBody(ball.kind, ScreenToTable(ball.position), false);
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

  static float S() { return TableScale(); }
  eng::Vec2 Centre() const { return {View().width / 2.f, View().height / 2.f}; }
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
};

}  // namespace aim_test
