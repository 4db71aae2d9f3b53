// The predicted path drawn over the table while the player aims.

#include "aim/table_fixture.h"

namespace aim_test {
namespace {

class Prediction : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    Launch();
    StartLevel(0);
  }
  // Rebuilds the guide as the frame's drawing does and reads it back.
  GuideShapes Guide() {
    Frames(1);
    return ReadGuide(world->m_pGuide);
  }
};

TEST_F(Prediction, Smoke) {
  Arrange({{PHYSICS_WHITE_BALL, {300.f, 300.f}}, {PHYSICS_BALL_1, {500.f, 300.f}}});
  AimAt({500.f, 300.f});
  GuideShapes g = Guide();
  EXPECT_TRUE(g.drawn);
  printf("circle %f %f lines %zu\n", g.circle.x, g.circle.y, g.lines.size());
  for (auto& l : g.lines) printf("  %f %f -> %f %f\n", l.first.x, l.first.y, l.second.x, l.second.y);
  printf("cut %f\n", world->m_fCutAngle);
}

}  // namespace
}  // namespace aim_test
