// Aiming by touch: the turn around the white ball, the fine-adjust wheel,
// the power slider and its release, the strike-point selector. Every case
// plays touches at screen points through the engine's dispatcher.

#include "aim/table_fixture.h"

namespace aim_test {
namespace {

class AimInput : public ::testing::TestWithParam<eng::Size>, public TableFixture {
 protected:
  AimInput() : TableFixture(GetParam()) {}
  void SetUp() override {
    Launch();
    StartLevel(0);
    ArrangeTable();
  }
  // White ball left of centre, one coloured ball to its right; aim at it.
  void ArrangeTable() {
    const float s = S();
    white = Centre() + eng::Vec2(-180.f * s, -20.f * s);
    Arrange({{PHYSICS_WHITE_BALL, white}, {PHYSICS_BALL_1, white + eng::Vec2(300.f * s, 0.f)}});
    AimAt(white + eng::Vec2(300.f * s, 0.f));
    Frames(61);  // the power slider's 1 s return to rest
  }
  // Where the touch bands of the wheel and the power bar are.
  eng::Vec2 Wheel() const { return world->m_pTuneFrame->GetPosition(); }
  eng::Vec2 Bar() const { return world->m_pPowerBar->GetPosition(); }
  // Sets the cue's power attribute so that its reach is `reach`.
  void SetReach(float reach) {
    const _stGameConfig& config = game->Data().GetConfig();
    world->m_fCueAttr[CAT_POWER] = reach * config.maxPower - config.basePower;
  }
  float SliderY() const { return world->m_pPowerCue->GetPosition().y; }

  eng::Vec2 white;
};

INSTANTIATE_TEST_SUITE_P(Screens, AimInput,
                         ::testing::Values(eng::Size{960.f, 640.f}, eng::Size{1440.f, 960.f}),
                         [](const ::testing::TestParamInfo<eng::Size>& info) {
                           return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                  std::to_string(static_cast<int>(info.param.height));
                         });

TEST_P(AimInput, FingerAroundTheBallTurnsTheAimAtHalfItsAngle) {
  struct Case {
    const char* name;
    float from, to;    // bearings, clockwise from +x
    float clockwise;   // expected turn of the aim
  } cases[] = {
      {"350 to 10 crosses zero clockwise", 350.f, 10.f, 10.f},
      {"10 to 350 crosses zero anticlockwise", 10.f, 350.f, -10.f},
      {"200 to 10 is not unwrapped", 200.f, 10.f, -95.f},
      {"90 to 120", 90.f, 120.f, 15.f},
  };
  for (const Case& c : cases) {
    AimAt(white + eng::Vec2(300.f * S(), 0.f));
    const float before = AimAngle();
    Down(AtBearing(c.from));
    Move(AtBearing(c.to));
    Up(AtBearing(c.to));
    // Angles here are anticlockwise, so a clockwise turn is negative.
    EXPECT_NEAR(TurnDeg(AimAngle(), before), -c.clockwise, 0.01f) << c.name;
    EXPECT_NEAR(world->m_pCue->GetRotation(), 90.f - AimAngle(), 0.01f) << c.name << ": the cue follows";
    EXPECT_NEAR((world->m_vAimTarget - CuePos()).Length(), 960.f, 0.01f) << c.name;
  }
}

TEST_P(AimInput, TouchesNearTheLeftEdgeDoNotTurnTheAim) {
  const float s = S();
  const float before = AimAngle();
  // Above the power bar's band, within 60 s of the left edge.
  const eng::Vec2 p0{40.f * s, Bar().y + 200.f * s};
  Down(p0);
  Move(p0 + eng::Vec2(15.f * s, 60.f * s));
  Up(p0 + eng::Vec2(15.f * s, 60.f * s));
  EXPECT_FLOAT_EQ(AimAngle(), before);
  // The same move just right of the band turns it.
  const eng::Vec2 p1{70.f * s, Bar().y + 200.f * s};
  Down(p1);
  Move(p1 + eng::Vec2(15.f * s, 60.f * s));
  Up(p1 + eng::Vec2(15.f * s, 60.f * s));
  EXPECT_NE(AimAngle(), before);
}

TEST_P(AimInput, TwoFingersShareTheLastTouch) {
  const float before = AimAngle();
  Down(AtBearing(0.f), 1);
  Down(AtBearing(90.f), 2);  // the second finger's point becomes the last touch
  Move(AtBearing(10.f), 1);
  // The first finger's move is taken from bearing 90, not 0: (10 - 90) / 2.
  EXPECT_NEAR(TurnDeg(AimAngle(), before), 40.f, 0.01f);
  Up(AtBearing(10.f), 1);
  Up(AtBearing(90.f), 2);
}

TEST_P(AimInput, WheelTurnsOnceByAFineStepPerMoveAndItsRidgesFollow) {
  const float s = S();
  const eng::Vec2 home = world->m_pTuneWheel->GetPosition();
  const float before = AimAngle();
  const eng::Vec2 p = Wheel() + eng::Vec2(5.f * s, 0.f);
  Down(p);
  Move(p + eng::Vec2(0.f, 40.f));  // 40 px up in one event
  EXPECT_NEAR(TurnDeg(AimAngle(), before), -0.02f, 0.002f) << "one clockwise step";
  EXPECT_NEAR(world->m_pTuneWheel->GetPosition().y, home.y + 4.f * s, 0.01f) << "40 mod 18 = 4, times s";
  const float afterUp = AimAngle();
  Move(p + eng::Vec2(0.f, 35.f));  // 5 px down
  EXPECT_NEAR(TurnDeg(AimAngle(), afterUp), 0.02f, 0.002f) << "one anticlockwise step";
  // Dragging up off the wheel over the table keeps turning by fine steps only.
  const float onWheel = AimAngle();
  Move(Centre() + eng::Vec2(0.f, 100.f * s));
  EXPECT_NEAR(TurnDeg(AimAngle(), onWheel), -0.02f, 0.002f);
  Up(Centre() + eng::Vec2(0.f, 100.f * s));
  // A move of less than a pixel does nothing.
  Down(p);
  const float still = AimAngle();
  Move(p + eng::Vec2(0.f, 0.5f));
  EXPECT_FLOAT_EQ(AimAngle(), still);
  Up(p);
}

TEST_P(AimInput, WheelRidgesMoveWithTheFingerWithin17PixelsAndWrapEvery18) {
  const float s = S();
  const float home = Centre().y - 50.f * s;
  const eng::Vec2 p = Wheel();
  Down(p);
  struct Step {
    float dy;        // finger move in whole pixels
    float ridges;    // ridge height above home, pixels before scaling
  } steps[] = {{40.f, 4.f}, {10.f, 14.f}, {5.f, 1.f}, {-7.f, 12.f}, {-30.f, 0.f}, {-20.f, -2.f}};
  eng::Vec2 at = p;
  for (const Step& step : steps) {
    at += eng::Vec2(0.f, step.dy);
    Move(at);
    EXPECT_NEAR(world->m_pTuneWheel->GetPosition().y, home + step.ridges * s, 0.01f) << "after " << step.dy;
  }
  Up(at);
}

TEST_P(AimInput, PowerSliderIsClampedToTheCuesReach) {
  const float s = S();
  SetReach(0.5f);
  const eng::Vec2 p = Bar() + eng::Vec2(10.f * s, 0.f);
  Down(p);
  Move(p - eng::Vec2(0.f, 400.f * s));
  EXPECT_NEAR(SliderY(), 35.f * s, 0.01f) << "185 - 300 r";
  Frames(1);
  EXPECT_NEAR(world->m_fPower, 0.5f, 1e-5f);
  EXPECT_NEAR(world->m_pPowerBar->GetPercentage(), 50.f, 1e-3f);
  EXPECT_NEAR(world->m_pPowerLimit->GetPosition().y, Centre().y - 45.f * s, 0.01f);
  // Pushed back to rest and let go in the same frame: the strike reads the
  // slider where it is, not where the last frame saw it.
  Move(p + eng::Vec2(0.f, 400.f * s));
  EXPECT_NEAR(SliderY(), 185.f * s, 0.01f) << "never above the rest position";
  Up(p);
  EXPECT_TRUE(world->m_pCue->IsVisible()) << "a release at rest strikes nothing";
  EXPECT_EQ(world->m_nShotCount, 0u);
}

TEST_P(AimInput, ReleasingAPulledSliderStrikesAlongTheAim) {
  const float s = S();
  const eng::Vec2 aim = (world->m_vAimTarget - CuePos()).Normalized();
  const eng::Vec2 p = Bar() + eng::Vec2(10.f * s, 0.f);
  Down(p);
  // A drag that starts on the bar keeps pulling wherever it goes.
  Move(Centre() - eng::Vec2(0.f, 150.f * s));
  const float before = AimAngle();
  Frames(1);
  Up(Centre());
  EXPECT_FLOAT_EQ(AimAngle(), before) << "the pull did not turn the aim";
  EXPECT_FALSE(world->m_pCue->IsVisible());
  EXPECT_EQ(world->m_nShotCount, 1u);
  EXPECT_EQ(CountEffect("Rez/media/CueCollision.ogg"), 1);
  Frames(1);
  const b2Vec2 v = world->m_pWhiteBall->m_pBody->GetLinearVelocity();
  EXPECT_GT(v.Length(), 0.f);
  EXPECT_NEAR(v.x / v.Length(), aim.x, 1e-3f);
  EXPECT_NEAR(v.y / v.Length(), aim.y, 1e-3f);

  // While the balls roll the cue is hidden: another pull and release does nothing.
  Down(p);
  Move(p - eng::Vec2(0.f, 100.f * s));
  Frames(1);
  Up(p);
  EXPECT_EQ(world->m_nShotCount, 1u);
  EXPECT_EQ(CountEffect("Rez/media/CueCollision.ogg"), 1);
}

TEST_P(AimInput, ReleaseWithoutAWhiteBallStrikesNothing) {
  const float s = S();
  const eng::Vec2 p = Bar() + eng::Vec2(10.f * s, 0.f);
  Down(p);
  Move(p - eng::Vec2(0.f, 150.f * s));
  Frames(1);
  CBodySprite* whiteBall = world->m_pWhiteBall;
  world->m_pWhiteBall = nullptr;  // as while it waits to come back after a foul
  Up(p);
  world->m_pWhiteBall = whiteBall;
  EXPECT_TRUE(world->m_pCue->IsVisible()) << "the cue is not hidden";
  EXPECT_EQ(world->m_nShotCount, 0u);
}

TEST_P(AimInput, SelectorMovesItsCursorInsideAndClosesWellOutside) {
  const float s = S();
  const eng::Vec2 o = Centre();
  game->runner.Tap(world->m_pStrikeButton->GetPosition());
  ASSERT_TRUE(world->m_pStrikeBall->IsVisible()) << "the strike-point button opens the selector";
  EXPECT_EQ(world->m_pStrikeMark->GetPosition(), eng::Vec2(36.f, 45.f));

  game->runner.Tap(o + eng::Vec2(0.f, 100.f * s), 3);
  EXPECT_EQ(world->m_pStrikeCursor->GetPosition(), o + eng::Vec2(0.f, 100.f * s));
  game->runner.Tap(o + eng::Vec2(170.f * s, 0.f), 3);
  EXPECT_TRUE(world->m_pStrikeBall->IsVisible()) << "between 150 s and 200 s nothing happens";
  EXPECT_EQ(world->m_pStrikeCursor->GetPosition(), o + eng::Vec2(0.f, 100.f * s));
  EXPECT_EQ(world->m_nShotCount, 0u);

  game->runner.Tap(o + eng::Vec2(-210.f * s, 0.f), 3);
  EXPECT_FALSE(world->m_pStrikeBall->IsVisible());
  EXPECT_FALSE(world->m_pStrikeCursor->IsVisible());
  EXPECT_NEAR(world->m_pStrikeMark->GetPosition().x, 36.f, 1e-4f);
  EXPECT_NEAR(world->m_pStrikeMark->GetPosition().y, 62.f, 1e-4f) << "45 + 100 x 0.17, in the button's own pixels";
}

TEST_P(AimInput, WheelAnswersEvenWhileTheSelectorIsOpen) {
  game->runner.Tap(world->m_pStrikeButton->GetPosition());
  const float before = AimAngle();
  Down(Wheel());
  Move(Wheel() + eng::Vec2(0.f, 10.f * S()));
  EXPECT_NEAR(TurnDeg(AimAngle(), before), -0.02f, 0.002f);
  EXPECT_TRUE(world->m_pStrikeBall->IsVisible());
  // Lifting the finger there is a touch far outside the big ball: it closes.
  Up(Wheel() + eng::Vec2(0.f, 10.f * S()));
  EXPECT_FALSE(world->m_pStrikeBall->IsVisible());
}

class AimHints : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override { Launch(); }
  bool Help(int n) const { return world->m_pHelp[n - 1] && world->m_pHelp[n - 1]->IsVisible(); }
};

// "PULL" (help002) shows from the start of the first level until the first
// shot, whether or not the wheel is used.
TEST_F(AimHints, FirstLevelHintsFollowTheFirstTurnTheWheelAndTheShot) {
  const eng::Vec2 bar = [&] {
    StartLevel(0);
    return world->m_pPowerBar->GetPosition() + eng::Vec2(10.f * S(), 0.f);
  }();
  auto shoot = [&] {
    Down(bar);
    Move(bar - eng::Vec2(0.f, 100.f * S()));
    Up(bar - eng::Vec2(0.f, 100.f * S()));
  };
  for (bool wheelUsed : {true, false}) {
    StartLevel(0);
    ASSERT_TRUE(Help(1));
    EXPECT_TRUE(Help(2)) << "PULL from the start";
    Down(AtBearing(10.f));
    Move(AtBearing(30.f));
    Up(AtBearing(30.f));
    EXPECT_FALSE(Help(1));
    EXPECT_TRUE(Help(3)) << "after the first turn: use the wheel";
    EXPECT_TRUE(Help(2));
    if (wheelUsed) {
      const eng::Vec2 wheel = world->m_pTuneFrame->GetPosition();
      Down(wheel);
      Move(wheel + eng::Vec2(0.f, 10.f));
      Up(wheel + eng::Vec2(0.f, 10.f));
      EXPECT_FALSE(Help(3));
      EXPECT_TRUE(Help(2));
    }
    shoot();
    ASSERT_EQ(world->m_nShotCount, 1u);
    EXPECT_FALSE(Help(2)) << "gone after the first shot" << (wheelUsed ? " (wheel used)" : " (no wheel)");
    EXPECT_FALSE(Help(3));
    world->EndGame();
  }
}

TEST_F(AimHints, FourthLevelSelectorShowsItsTwoExtraHints) {
  struct Case {
    uint32_t level;
    bool extra;
  } cases[] = {{3, true}, {0, false}};
  for (const Case& c : cases) {
    StartLevel(c.level);
    EXPECT_EQ(Help(4), c.level == 3) << "level " << c.level;
    game->runner.Tap(world->m_pStrikeButton->GetPosition());
    ASSERT_TRUE(world->m_pStrikeBall->IsVisible()) << "level " << c.level;
    EXPECT_FALSE(Help(4));
    EXPECT_EQ(Help(6), c.extra) << "level " << c.level;
    EXPECT_EQ(Help(7), c.extra) << "level " << c.level;
    game->runner.Tap(Centre() + eng::Vec2(0.f, 250.f * S()), 3);
    EXPECT_FALSE(world->m_pStrikeBall->IsVisible());
    EXPECT_FALSE(Help(6));
    EXPECT_FALSE(Help(7));
    world->EndGame();
  }
}

}  // namespace
}  // namespace aim_test

namespace aim_test {
namespace {

TEST_P(AimInput, APullGivesTheSamePowerHoweverSoonAfterTheCueReturns) {
  const float s = S();
  const eng::Vec2 p = Bar() + eng::Vec2(10.f * s, 0.f);
  for (int wait : {1, 10, 40, 70}) {
    ArrangeTable();
    // A shot first, so that the cue comes back with the slider gliding up
    // from where that pull left it.
    Down(p);
    Move(p - eng::Vec2(0.f, 200.f * s));
    Up(p - eng::Vec2(0.f, 200.f * s));
    ASSERT_FALSE(world->m_pCue->IsVisible()) << "after " << wait;
    int frames = 0;
    while (!world->m_pCue->IsVisible() && frames++ < 1200) Frames(1);
    ASSERT_TRUE(world->m_pCue->IsVisible()) << "after " << wait;
    Frames(wait);
    // A pull of 120 pixels, followed frame by frame.
    Down(p);
    for (int i = 1; i <= 4; ++i) {
      Move(p - eng::Vec2(0.f, 30.f * s * static_cast<float>(i)));
      Frames(1);
      EXPECT_NEAR(SliderY(), (185.f - 30.f * static_cast<float>(i)) * s, 0.01f)
          << "the slider follows the finger " << wait << " frames after the cue came back";
    }
    EXPECT_NEAR(world->m_fPower, 0.4f, 1e-5f) << wait << " frames after the cue came back";
    const uint32_t shots = world->m_nShotCount;
    Up(p - eng::Vec2(0.f, 120.f * s));
    EXPECT_EQ(world->m_nShotCount, shots + 1) << wait << " frames after the cue came back";
  }
}

TEST_P(AimInput, NoTouchActsOnTheTableWhileThePausePanelIsUp) {
  const float s = S();
  const eng::Vec2 p = Bar() + eng::Vec2(10.f * s, 0.f);
  world->CallbackPauseGame(nullptr);
  ASSERT_TRUE(world->IsPaused());
  const float aim = AimAngle();
  // Around the white ball, on the wheel, on the slider.
  Down(AtBearing(10.f));
  Move(AtBearing(60.f));
  Up(AtBearing(60.f));
  Down(Wheel());
  Move(Wheel() + eng::Vec2(0.f, 40.f * s));
  Up(Wheel() + eng::Vec2(0.f, 40.f * s));
  Down(p);
  Move(p - eng::Vec2(0.f, 150.f * s));
  EXPECT_NEAR(SliderY(), 185.f * s, 0.01f) << "the slider did not move";
  Up(p - eng::Vec2(0.f, 150.f * s));
  Frames(2);
  EXPECT_FLOAT_EQ(AimAngle(), aim) << "the aim did not turn";
  EXPECT_EQ(world->m_nShotCount, 0u);
  EXPECT_TRUE(world->m_pCue->IsVisible());
  world->CallbackContinueGame(nullptr);
  EXPECT_FALSE(world->IsPaused());

  // A pull held while the panel opens and let go after it closes.
  Down(p);
  Move(p - eng::Vec2(0.f, 150.f * s));
  Frames(1);
  world->CallbackPauseGame(nullptr);
  EXPECT_NEAR(SliderY(), 185.f * s, 0.01f) << "the dropped pull leaves the slider at rest";
  Move(p - eng::Vec2(0.f, 200.f * s));
  world->CallbackContinueGame(nullptr);
  Frames(1);
  Up(p - eng::Vec2(0.f, 200.f * s));
  Frames(1);
  EXPECT_EQ(world->m_nShotCount, 0u) << "the held pull struck nothing";
  EXPECT_TRUE(world->m_pCue->IsVisible());
  // The next pull works as usual.
  Down(p);
  Move(p - eng::Vec2(0.f, 150.f * s));
  Up(p - eng::Vec2(0.f, 150.f * s));
  EXPECT_EQ(world->m_nShotCount, 1u);
}

}  // namespace
}  // namespace aim_test
