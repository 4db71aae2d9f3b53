// The predicted path drawn over the table while the player aims: where the
// white ball first touches something, the line the object ball leaves on,
// the colour that warns of a wrong first ball, and the two values the
// follow/draw correction reads after the shot.

#include "aim/table_fixture.h"

namespace aim_test {
namespace {

constexpr eng::Color4B kWhite{255, 255, 255, 255};
constexpr eng::Color4B kRed{255, 0, 0, 255};
constexpr eng::Color4B kOutline{64, 64, 64, 255};

class Prediction : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    Launch();
    StartLevel(0);
  }
  // The guide as the next frame draws it.
  GuideShapes Guide() {
    Frames(1);
    return ReadGuide(world->m_pGuide);
  }
  float AimLength() const {
    const _stGameConfig& config = game->Data().GetConfig();
    return (config.aimBase + world->m_fCueAttr[CAT_AIM]) * config.aimScale * S();
  }
};

#define EXPECT_POINT_NEAR(actual, ex, ey, tol)                                        \
  do {                                                                                \
    EXPECT_NEAR((actual).x, (ex), (tol)) << #actual " x (expected " << (ex) << ")";   \
    EXPECT_NEAR((actual).y, (ey), (tol)) << #actual " y (expected " << (ey) << ")";   \
  } while (0)

TEST_F(Prediction, StraightShotGhostTouchesTheBallAndTheObjectLineRunsStraightOn) {
  ASSERT_GT(AimLength(), 0.f) << "the package has no aim length";
  Arrange({{PHYSICS_WHITE_BALL, {300.f, 300.f}}, {PHYSICS_BALL_1, {500.f, 300.f}}});
  AimAt({500.f, 300.f});
  const GuideShapes g = Guide();
  ASSERT_TRUE(g.drawn);
  // The walk starts 110 px short of the hit (d = 178) and stops at the first
  // pixel step with the centres 22 px apart.
  EXPECT_POINT_NEAR(g.circle, 478.f, 300.f, 0.01f);
  ASSERT_EQ(g.lines.size(), 2u);
  EXPECT_POINT_NEAR(g.lines[0].first, 300.f, 300.f, 0.01f);
  EXPECT_POINT_NEAR(g.lines[0].second, 478.f, 300.f, 0.01f);
  EXPECT_POINT_NEAR(g.lines[1].first, 500.f, 300.f, 0.01f);
  EXPECT_POINT_NEAR(g.lines[1].second, 500.f + AimLength(), 300.f, 0.01f);
  EXPECT_EQ(g.colour, kWhite);
  EXPECT_EQ(ReadGuide(world->m_pGuideOutline).colour, kOutline);
  EXPECT_NEAR(world->m_fCutAngle, 0.f, 0.01f);
  EXPECT_POINT_NEAR(world->m_vSpinDir, 1.f, 0.f, 1e-6f);
}

TEST_F(Prediction, BallBesideTheCentreLineIsFoundByASideRay) {
  // 15 px off the line: the centre ray passes it, the ray 10 px aside meets it.
  Arrange({{PHYSICS_WHITE_BALL, {300.f, 300.f}}, {PHYSICS_BALL_1, {500.f, 315.f}}});
  AimAt({600.f, 300.f});
  const GuideShapes g = Guide();
  ASSERT_TRUE(g.drawn);
  ASSERT_EQ(g.lines.size(), 2u) << "a ball is hit first";
  // First whole-pixel step with the centres within 22 px: x >= 483.9.
  EXPECT_NEAR(g.circle.x, 484.4f, 0.6f);
  EXPECT_NEAR(g.circle.y, 300.f, 0.01f);
  const eng::Vec2 leave = (g.lines[1].second - g.lines[1].first).Normalized();
  EXPECT_GT(leave.y, 0.5f) << "the object ball is cut away from the white ball's line";
  EXPECT_NEAR(world->m_fCutAngle, 43.f, 1.5f) << "acos(16.1 / 22)";
}

TEST_F(Prediction, DeskItemOnTheWayIsIgnored) {
  Arrange({{PHYSICS_WHITE_BALL, {300.f, 300.f}}, {PHYSICS_STAR, {400.f, 300.f}}, {PHYSICS_BALL_1, {500.f, 300.f}}});
  AimAt({500.f, 300.f});
  const GuideShapes g = Guide();
  EXPECT_POINT_NEAR(g.circle, 478.f, 300.f, 0.01f);
  EXPECT_EQ(g.lines.size(), 2u);
}

TEST_F(Prediction, BallInAPocketMouthBeatsThePocketCircle) {
  // The centre ray crosses the bottom middle pocket's circle before it meets
  // the ball resting in the pocket's mouth (22.5 px from the pocket's
  // centre, so not captured); the moving body is chosen all the same.
  const eng::Vec2 ball{490.86f, 85.22f};
  Arrange({{PHYSICS_WHITE_BALL, {100.f, 350.f}}, {PHYSICS_BALL_1, ball}});
  AimAt({486.38f, 78.60f});
  const GuideShapes g = Guide();
  ASSERT_TRUE(g.drawn);
  EXPECT_EQ(g.lines.size(), 2u) << "the ball is predicted, with its own line";
  EXPECT_NEAR(Math_p2pDistance(g.circle, ball), 22.f, 1.f);
  EXPECT_NE(world->m_vSpinDir.x, 0.f);
}

TEST_F(Prediction, RailFirstPutsTheCircleOnTheClothBoxAndClearsTheSpin) {
  struct Case {
    const char* name;
    eng::Vec2 white, target, expected;
  } cases[] = {
      {"right rail", {300.f, 300.f}, {1000.f, 300.f}, {889.f, 300.f}},
      {"left rail", {600.f, 300.f}, {-100.f, 300.f}, {71.f, 300.f}},
      {"bottom rail", {300.f, 300.f}, {300.f, -100.f}, {300.f, 95.f}},
      {"top rail", {300.f, 300.f}, {300.f, 900.f}, {300.f, 482.f}},
  };
  for (const Case& c : cases) {
    // A coloured ball well away from the path keeps the level from being won.
    Arrange({{PHYSICS_WHITE_BALL, c.white}, {PHYSICS_BALL_1, {150.f, 450.f}}});
    world->m_vSpinDir = {1.f, 1.f};
    AimAt(c.target);
    const GuideShapes g = Guide();
    ASSERT_TRUE(g.drawn) << c.name;
    EXPECT_NEAR(g.circle.x, c.expected.x, 1.f) << c.name;
    EXPECT_NEAR(g.circle.y, c.expected.y, 1.f) << c.name;
    ASSERT_EQ(g.lines.size(), 1u) << c.name << ": no object-ball line";
    EXPECT_EQ(g.colour, kWhite) << c.name;
    EXPECT_EQ(world->m_vSpinDir, eng::Vec2(0.f, 0.f)) << c.name << ": no follow/draw after a rail";
  }
}

// Where the circle sits is where the white ball really turns off each
// cushion: struck along the aim, its centre comes no nearer the rail.
TEST_F(Prediction, TheCircleAtACushionIsWhereTheBallTurns) {
  struct Case {
    const char* name;
    eng::Vec2 target;
  } cases[] = {{"top", {300.f, 900.f}}, {"bottom", {300.f, -300.f}}, {"left", {-300.f, 300.f}},
               {"right", {1200.f, 300.f}}};
  for (const Case& c : cases) {
    Arrange({{PHYSICS_WHITE_BALL, {300.f, 300.f}}, {PHYSICS_BALL_1, {150.f, 450.f}}});
    AimAt(c.target);
    const GuideShapes g = Guide();
    ASSERT_TRUE(g.drawn) << c.name;
    b2Body* white = world->m_pWhiteBall->m_pBody;
    const eng::Vec2 u = (c.target - CuePos()).Normalized();
    const float speed = 600.f / 32.f;  // a firm shot, 10 pixels a frame
    world->ApplyWhiteBallImpulse(b2Vec2(u.x * speed * white->GetMass(), u.y * speed * white->GetMass()),
                                 white->GetPosition());
    world->m_pCue->SetVisible(false);
    // The ball bounces inside a step, so the turn lies between the last
    // frame coming in and the first going out: where the two straight runs
    // meet within that 1/60 s.
    const eng::Vec2 start = CuePos();
    auto along = [&](b2Vec2 v) { return v.x * u.x + v.y * u.y; };
    float before = along(white->GetPosition()) * 32.f;
    float speedIn = along(white->GetLinearVelocity()) * 32.f;
    float turn = 0.f;
    bool turned = false;
    for (int frame = 0; frame < 120 && !turned; ++frame) {
      Frames(1);
      const float now = along(white->GetPosition()) * 32.f;
      const float speedOut = -along(white->GetLinearVelocity()) * 32.f;
      if (speedOut > 0.f) {
        const float tIn = (now - before + speedOut / 60.f) / (speedIn + speedOut);
        turn = before + speedIn * tIn;
        turned = true;
      }
      before = now;
      speedIn = -speedOut;
    }
    ASSERT_TRUE(turned) << c.name << ": the ball never turned";
    const float predicted = (g.circle.x - start.x) * u.x + (g.circle.y - start.y) * u.y;
    EXPECT_NEAR(predicted, turn - along(b2Vec2(start.x / 32.f, start.y / 32.f)) * 32.f, 1.f) << c.name;
  }
}

// The cut angle, which sets the follow and draw of the shot, is the same to
// the bit whatever the length of the object ball's line (the cue's aim).
TEST_F(Prediction, TheCueAimAttributeChangesTheLineButNotTheCutAngle) {
  Arrange({{PHYSICS_WHITE_BALL, {300.f, 300.f}}, {PHYSICS_BALL_1, {500.f, 315.f}}});
  AimAt({600.f, 300.f});
  float angles[3];
  float lengths[3];
  const float aims[3] = {0.f, 37.f, 120.f};
  for (int i = 0; i < 3; ++i) {
    world->m_fCueAttr[CAT_AIM] = aims[i];
    const GuideShapes g = Guide();
    ASSERT_EQ(g.lines.size(), 2u);
    angles[i] = world->m_fCutAngle;
    lengths[i] = Math_p2pDistance(g.lines[1].first, g.lines[1].second);
  }
  EXPECT_LT(lengths[0], lengths[1]);
  EXPECT_LT(lengths[1], lengths[2]);
  EXPECT_EQ(angles[0], angles[1]);
  EXPECT_EQ(angles[0], angles[2]);
  world->m_fCueAttr[CAT_AIM] = 0.f;
}

// The object ball's line of the starting cue is long enough to judge its
// direction to about a degree by eye.
TEST_F(Prediction, TheStartingCuesObjectLineIsLongEnoughToJudge) {
  ASSERT_EQ(world->m_fCueAttr[CAT_AIM], 0.f) << "the starting cue";
  EXPECT_GE(AimLength(), 150.f);
  EXPECT_LE(AimLength(), 250.f);
}

TEST_F(Prediction, WrongFirstBallTurnsTheGuideRedButNotItsOutline) {
  Arrange({{PHYSICS_WHITE_BALL, {300.f, 300.f}}, {PHYSICS_BALL_1, {500.f, 300.f}}, {PHYSICS_BALL_2, {700.f, 300.f}}},
          PHYSICS_BALL_2);
  AimAt({500.f, 300.f});
  const GuideShapes g = Guide();
  ASSERT_TRUE(g.drawn);
  EXPECT_EQ(g.colour, kRed);
  for (const eng::Vertex& v : world->m_pGuide->GetTriangles()) ASSERT_EQ(v.color, kRed) << "circle and both lines";
  for (const eng::Vertex& v : world->m_pGuideOutline->GetTriangles()) ASSERT_EQ(v.color, kOutline);
}

TEST_F(Prediction, ObjectBallLineStopsAtARailNearerThanItsLength) {
  ASSERT_GT(AimLength(), 20.f);
  // The object ball 20 px short of the right rail's inner edge (x = 900).
  Arrange({{PHYSICS_WHITE_BALL, {700.f, 300.f}}, {PHYSICS_BALL_1, {880.f, 300.f}}});
  AimAt({880.f, 300.f});
  const GuideShapes g = Guide();
  ASSERT_EQ(g.lines.size(), 2u);
  EXPECT_POINT_NEAR(g.lines[1].second, 900.f, 300.f, 0.05f);
  EXPECT_NEAR(world->m_fCutAngle, 0.f, 0.01f);
}

TEST_F(Prediction, TouchingBallsGiveAGhostOnTheWhiteBallAndAFiniteCutAngle) {
  struct Case {
    const char* name;
    float contactDeg;  // where the object ball sits around the white ball
    float cut;
  } cases[] = {{"full contact", 0.f, 0.f}, {"30 degree contact", 30.f, 30.f}, {"60 degree contact", -60.f, 60.f}};
  for (const Case& c : cases) {
    const float rad = c.contactDeg * 3.14159265f / 180.f;
    const eng::Vec2 white{300.f, 300.f};
    const eng::Vec2 ball = white + eng::Vec2(std::cos(rad), std::sin(rad)) * 21.9f;
    Arrange({{PHYSICS_WHITE_BALL, white}, {PHYSICS_BALL_1, ball}});
    world->m_fCutAngle = -1.f;
    AimAt({1000.f, 300.f});
    const GuideShapes g = Guide();
    ASSERT_TRUE(g.drawn) << c.name;
    EXPECT_POINT_NEAR(g.circle, white.x, white.y, 0.01f);
    // The white ball's own line has no length, so only the object line shows.
    ASSERT_EQ(g.lines.size(), 1u) << c.name;
    EXPECT_POINT_NEAR(g.lines[0].first, ball.x, ball.y, 0.01f);
    EXPECT_TRUE(std::isfinite(world->m_fCutAngle)) << c.name;
    EXPECT_NEAR(world->m_fCutAngle, c.cut, 0.5f) << c.name << ": angle between the aim and the object ball's path";
  }
}

TEST_F(Prediction, NothingIsDrawnWithoutAnAimOrWhileTheCueIsHidden) {
  Arrange({{PHYSICS_WHITE_BALL, {300.f, 300.f}}, {PHYSICS_BALL_1, {500.f, 300.f}}});
  AimAt({500.f, 300.f});
  world->m_fCutAngle = 12.f;
  world->m_vAimTarget = CuePos();  // zero direction
  EXPECT_FALSE(Guide().drawn);
  EXPECT_EQ(world->m_fCutAngle, 12.f) << "outputs keep their values";
  AimAt({500.f, 300.f});
  EXPECT_TRUE(Guide().drawn);
  // Drawn without a frame step: the step would show the resting cue again.
  world->m_pCue->SetVisible(false);
  eng::Director::Instance().DrawScene(*renderer);
  EXPECT_FALSE(ReadGuide(world->m_pGuide).drawn);
  EXPECT_TRUE(world->m_pGuideOutline->IsEmpty());
  world->m_pCue->SetVisible(true);
  world->m_bAimStarted = false;
  eng::Director::Instance().DrawScene(*renderer);
  EXPECT_FALSE(ReadGuide(world->m_pGuide).drawn) << "no aim yet this turn";
}

// The same geometry on a 1.5 times larger screen: every length scales.
class PredictionScaled : public ::testing::Test, public TableFixture {
 protected:
  PredictionScaled() : TableFixture({1440.f, 960.f}) {}
  void SetUp() override {
    Launch();
    StartLevel(0);
  }
};

TEST_F(PredictionScaled, GhostAndClothBoxScaleWithTheScreen) {
  ASSERT_FLOAT_EQ(S(), 1.5f);
  Arrange({{PHYSICS_WHITE_BALL, {450.f, 450.f}}, {PHYSICS_BALL_1, {750.f, 450.f}}});
  AimAt({750.f, 450.f});
  Frames(1);
  GuideShapes g = ReadGuide(world->m_pGuide);
  EXPECT_POINT_NEAR(g.circle, 717.f, 450.f, 1.f);  // 22 s short of the ball
  Arrange({{PHYSICS_WHITE_BALL, {450.f, 450.f}}, {PHYSICS_BALL_1, {225.f, 675.f}}});
  AimAt({2000.f, 450.f});
  Frames(1);
  g = ReadGuide(world->m_pGuide);
  EXPECT_NEAR(g.circle.x, 720.f + 409.f * 1.5f, 1.f);
}

}  // namespace
}  // namespace aim_test
