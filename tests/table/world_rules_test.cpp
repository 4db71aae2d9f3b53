// The frame update: balls coming to rest, pocketing judged against the
// target, combos, fouls and their undo, time penalties, the bomb, desk
// items, balls leaving the table, the tray and the floating effects, and the
// follow/draw correction.

#include <cmath>
#include <vector>

#include "table_fixture.h"

namespace table_test {
namespace {

// Runs the frame update on small, known tables and checks the rules it applies from one frame to
// the next. Most tests build a table with CueTable or Place, start a shot with a strike, and then
// move balls straight into a pocket or onto an item instead of waiting for them to roll there. A
// frame has to run after such a move before its result can be read. Some effects come later: the
// cue count and the queue change at the end of the shot, the undo after five seconds and the tray
// picture after half a second.
class FrameUpdateTest : public TableTest {
 protected:
  // Level 1 (a cue level) with a white ball low on the cloth and the given
  // coloured balls, the first of them the target.
  void CueTable(std::initializer_list<_ePhysicsType> balls) {
    // Starting the level comes first, because the layout it brings is replaced step by step below.
    Start(0);
    std::vector<Ball> layout{{PHYSICS_WHITE_BALL, 300.f, 200.f}};
    float x = 500.f;
    for (_ePhysicsType kind : balls) {
      layout.push_back({kind, x, 300.f});
      x += 60.f;
    }
    CGuiWorldLayer& t = T();
    t.ClearAllBall();
    t.m_vNextBalls.clear();
    for (const Ball& ball : layout) {
      CBodySprite* sprite =
          t.MakeCircleBody(ball.kind, b2_dynamicBody, b2Vec2(ball.x / 32.f, ball.y / 32.f), 22.f, false);
      t.m_vBodySprites.push_back(sprite);
      if (ball.kind == PHYSICS_WHITE_BALL) t.m_pWhiteBall = sprite;
      if (IsColouredBallKind(ball.kind)) t.m_vNextBalls.push_back(ball.kind);
    }
    // Takes the front of the queue as the target, so two balls leave one entry in the queue.
    t.ShowNextBall();
    for (int p = 0; p < 6; ++p) t.SetPoolItem(p, SLOT_ITEM_NONE);
    // Ten cues keep the tests clear of a level lost for want of cues, and make the cost easy to
    // read: 9 after a plain shot, 8 after a foul.
    t.m_nCueLeft = 10;
  }
};

// Speeds in metres per second of the table frame (32 design pixels), the same
// at every view size. Below one pixel a frame a ball also loses 120 pixels a
// second every second, and it stops below 0.15 m/s whatever its spin.
TEST_F(FrameUpdateTest, SlowBallsAreBrakedAndStoppedWhateverTheirSpin) {
  // 120 pixels are 3.75 m, and a sixtieth of that is 0.0625 m/s a frame. A ball at 0.2 m/s drops
  // to 0.1375, which is below 0.15, so it is stopped in the same frame.
  const float brake = 120.f / 32.f / 60.f;  // speed lost in one frame
  // The damping grows from the base of 0.5 towards 1 as the ball slows down: at 1 m/s without spin
  // it is 29 / 30 * 0.5 + 0.5, about 0.983. The cases with a speed or spin of 20 expect the plain
  // base instead.
  auto damping = [](float w, float v) { return ((30.f - w - v) / 30.f) * 0.5f + 0.5f; };
  struct Case {
    const char* name;
    float w;  // rad/s
    float v;  // m/s
    float after;  // speed after one frame
    float damping;
  } cases[] = {
      {"0.1 m/s stops", 0.f, 0.1f, 0.f, damping(0.f, 0.1f)},
      {"0.2 m/s falls below the rest speed and stops", 0.f, 0.2f, 0.f, damping(0.f, 0.2f)},
      {"a crawling ball loses the brake's share", 0.f, 1.f, 1.f - brake, damping(0.f, 1.f)},
      {"spinning backwards stops like any ball", -0.01f, 0.1f, 0.f, damping(-0.01f, 0.1f)},
      {"a tiny backward spin from a contact does not keep it crawling", -9e-5f, 0.1f, 0.f,
       damping(-9e-5f, 0.1f)},
      {"a fast spin on a ball that does not move stops too", 20.f, 0.1f, 0.f, 0.5f},
      {"above a pixel a frame no brake", 0.f, 2.f, 2.f, damping(0.f, 2.f)},
      {"fast ball keeps the base damping", 0.f, 20.f, 20.f, 0.5f},
  };
  for (const Case& c : cases) {
    CueTable({PHYSICS_BALL_1});
    b2Body* ball = Find(PHYSICS_BALL_1)->m_pBody;
    // Without damping the world step takes no speed away, so what is missing after the frame is
    // the brake alone. The damping set during this frame does not act on the speed until a later
    // step, which is why 2 m/s stays 2 m/s.
    ball->SetLinearDamping(0.f);
    ball->SetAngularDamping(0.f);
    ball->SetLinearVelocity(b2Vec2(c.v, 0.f));
    ball->SetAngularVelocity(c.w);
    Frames(1);
    EXPECT_NEAR(ball->GetLinearVelocity().x, c.after, 1e-6f) << c.name;
    EXPECT_EQ(ball->GetLinearVelocity().y, 0.f) << c.name;
    if (c.after == 0.f) {
      // A stopped ball loses its spin too, even the 20 rad/s of the fast spinning case.
      EXPECT_EQ(ball->GetAngularVelocity(), 0.f) << c.name;
    }
    EXPECT_FLOAT_EQ(ball->GetLinearDamping(), c.damping) << c.name;
    EXPECT_FLOAT_EQ(ball->GetAngularDamping(), c.damping) << c.name;
  }
}

// The cue comes back within 0.3 s of the last frame on which any ball moved
// more than half a design pixel, and never while a ball still visibly rolls.
TEST_F(FrameUpdateTest, TheShotEndsAsSoonAsTheBallsStopMoving) {
  struct Case {
    const char* name;
    std::vector<Ball> balls;
    eng::Vec2 velocity;  // of the white ball, pixels per second
    float spin;          // given to the white ball after the strike, rad/s
  } cases[] = {
      {"a slow roll on open cloth", {{PHYSICS_WHITE_BALL, 300.f, 200.f}}, {90.f, 40.f}, 0.f},
      {"a ball spinning backwards", {{PHYSICS_WHITE_BALL, 300.f, 200.f}}, {250.f, 0.f}, -40.f},
      {"a tiny backward spin left by a contact",
       {{PHYSICS_WHITE_BALL, 300.f, 200.f}, {PHYSICS_BALL_1, 400.f, 201.f}},
       {300.f, 0.f},
       -1e-4f},
      {"a ball rolling onto a cushion", {{PHYSICS_WHITE_BALL, 500.f, 420.f}}, {60.f, 200.f}, 0.f},
      {"a ball pushed along a cushion", {{PHYSICS_WHITE_BALL, 500.f, 150.f}}, {200.f, -300.f}, 0.f},
  };
  for (const Case& c : cases) {
    CueTable({});
    CGuiWorldLayer& t = T();
    // The white ball of CueTable goes as well, since each case brings its own at another place.
    t.ClearAllBall();
    for (const Ball& ball : c.balls) {
      CBodySprite* sprite =
          t.MakeCircleBody(ball.kind, b2_dynamicBody, b2Vec2(ball.x / 32.f, ball.y / 32.f), 22.f, false);
      t.m_vBodySprites.push_back(sprite);
      if (ball.kind == PHYSICS_WHITE_BALL) t.m_pWhiteBall = sprite;
    }
    // A ball more than the target keeps the level from being won.
    CBodySprite* far = t.MakeCircleBody(PHYSICS_BALL_8, b2_dynamicBody, b2Vec2(850.f / 32.f, 450.f / 32.f), 22.f, false);
    t.m_vBodySprites.push_back(far);
    Strike(c.velocity);
    // The spin is set after the strike so that it is the value the ball starts rolling with.
    if (c.spin != 0.f) t.m_pWhiteBall->m_pBody->SetAngularVelocity(c.spin);

    std::vector<eng::Vec2> last;
    int lastMove = 0;
    int back = -1;
    // The limit of 1200 frames is 20 seconds; a cue that has not come back by then fails the test
    // below instead of looping on.
    for (int frame = 1; frame <= 1200 && back < 0; ++frame) {
      Frames(1);
      std::vector<eng::Vec2> now;
      for (const CBodySprite* sprite : t.m_vBodySprites) {
        // The pockets are in the same list and do not move, so they are left out.
        if (IsBallKind(sprite->m_eType)) now.push_back(PixelPosition(sprite));
      }
      // The first frame has nothing to compare with, and after a ball has left the table the
      // indices would no longer match, so such frames are skipped.
      if (now.size() == last.size()) {
        for (size_t i = 0; i < now.size(); ++i) {
          if (Math_p2pDistance(now[i], last[i]) > 0.5f) lastMove = frame;
        }
      }
      last = now;
      // The cue showing again is taken as the sign that the shot has ended, and it stops the loop.
      if (t.IsCueVisible()) back = frame;
    }
    ASSERT_GT(back, 0) << c.name << ": the cue never came back";
    // Guards against a case in which nothing rolled at all, which would make the two checks after
    // it pass or fail by chance.
    EXPECT_GT(lastMove, 0) << c.name;
    EXPECT_GT(back, lastMove) << c.name << ": a ball still rolled visibly";
    EXPECT_LE(back - lastMove, 18) << c.name << ": 0.3 s is 18 frames";
    EXPECT_TRUE(t.m_bPlaying) << c.name;
  }
}

TEST_F(FrameUpdateTest, TargetThenWrongBallIsAFoulAndTheShotIsUndone) {
  CueTable({PHYSICS_BALL_1, PHYSICS_BALL_2});
  SlowStrike();
  // The strike records the layout. It is copied here so that the balls can be compared with it
  // long after the shot.
  const std::vector<_stBall> snapshot = T().m_vBallInfo;
  ASSERT_EQ(snapshot.size(), 3u);
  Frames(1);
  Drop(Find(PHYSICS_BALL_1), 3);
  Frames(1);
  EXPECT_EQ(T().m_nCombo, 1u);
  EXPECT_EQ(T().m_nShotPocketCount, 1u);
  EXPECT_EQ(T().m_nPocketCount, 1u);
  EXPECT_FALSE(T().m_bFoul);

  // The target stays BALL_1 until the shot ends, so BALL_2 is wrong even though BALL_1 is already
  // down.
  Drop(Find(PHYSICS_BALL_2), 4);
  Frames(1);
  EXPECT_TRUE(T().m_bFoul);
  EXPECT_EQ(T().m_nCombo, 0u) << "the foul closes the combo";
  // The cost is noted now and taken off at the end of the shot: 10 - 2 = 8.
  EXPECT_EQ(T().m_nCueChange, -2);
  EXPECT_NEAR(T().m_fRetryTime, T().m_fPlayTime + 5.f, 1e-3f);
  EXPECT_EQ(T().m_vPocketBalls.size(), 2u);

  // The balls come to rest well before the five seconds are over, so the end of the shot can be
  // checked apart from the undo.
  ASSERT_TRUE(RunUntilShotEnds());
  EXPECT_EQ(T().m_nCueLeft, 8u) << "a foul costs two shots";
  EXPECT_EQ(T().m_eTargetBall, PHYSICS_BALL_1) << "the queue does not advance after a foul";
  EXPECT_EQ(T().m_vNextBalls.size(), 1u);
  EXPECT_TRUE(T().m_bPlaying);

  ASSERT_TRUE(RunUntilUndo());
  // The six pockets come first in the list, and the restored balls follow them in the order of the
  // snapshot.
  ASSERT_EQ(T().m_vBodySprites.size(), 6u + snapshot.size());
  for (size_t i = 0; i < snapshot.size(); ++i) {
    const CBodySprite* sprite = T().m_vBodySprites[6 + i];
    EXPECT_EQ(sprite->m_eType, snapshot[i].type) << "ball " << i;
    // Compared exactly: the undo puts the recorded position back and does not merely come near it.
    EXPECT_EQ(PixelPosition(sprite), snapshot[i].position) << "ball " << i;
    EXPECT_EQ(sprite->m_pBody->GetLinearVelocity().Length(), 0.f) << "ball " << i;
  }
  EXPECT_NE(T().m_pWhiteBall, nullptr);
  EXPECT_TRUE(T().IsCueVisible());
  EXPECT_EQ(T().m_nPocketCount, 1u) << "the undo keeps the counters";
  EXPECT_EQ(T().m_nCueLeft, 8u);
  EXPECT_EQ(T().m_vPocketBalls.size(), 2u) << "coloured balls keep their tray pictures";
}

TEST_F(FrameUpdateTest, PocketedWhiteBallReturnsWithTheUndo) {
  CueTable({PHYSICS_BALL_1});
  SlowStrike();
  Frames(1);
  Drop(T().m_pWhiteBall, 0);
  Frames(1);
  EXPECT_EQ(T().m_pWhiteBall, nullptr);
  EXPECT_TRUE(T().m_bFoul);
  // Two seconds are less than the five until the undo but more than the half second until the tray
  // picture starts.
  Frames(120);
  EXPECT_FALSE(T().IsCueVisible()) << "without the white ball the shot cannot end";
  ASSERT_EQ(T().m_vPocketBalls.size(), 1u);
  EXPECT_NE(T().m_vPocketBalls[0].image, nullptr) << "its tray flight has started";
  ASSERT_TRUE(RunUntilUndo());
  ASSERT_NE(T().m_pWhiteBall, nullptr);
  // This is where CueTable put the ball before the strike.
  EXPECT_EQ(PixelPosition(T().m_pWhiteBall), eng::Vec2(300.f, 200.f));
  EXPECT_TRUE(T().IsCueVisible());
  // The entry stays in the list and loses its picture, because the white ball is back on the
  // cloth.
  EXPECT_EQ(T().m_vPocketBalls[0].image, nullptr) << "the white ball's tray picture goes";
  // The foul is charged through the undo as well: 10 - 2 = 8, although the shot could not end in
  // the usual way.
  EXPECT_EQ(T().m_nCueLeft, 8u);
}

TEST_F(FrameUpdateTest, TwoSuccessesInOneShotAdvanceTheQueueTwice) {
  CueTable({PHYSICS_BALL_1, PHYSICS_BALL_1, PHYSICS_BALL_3});
  Audio().ClearCalls();
  SlowStrike();
  Frames(1);
  // Index 0 is the first ball of this kind still on the table, so the same call finds the second
  // one once the first is gone.
  Drop(Find(PHYSICS_BALL_1, 0), 0);
  Frames(1);
  const float first = T().m_fPlayTime;
  Frames(5);
  Drop(Find(PHYSICS_BALL_1, 0), 2);
  Frames(1);
  EXPECT_EQ(T().m_nCombo, 2u);
  EXPECT_EQ(T().m_nShotPocketCount, 2u);
  ASSERT_EQ(T().m_vPocketBalls.size(), 2u);
  EXPECT_FLOAT_EQ(T().m_vPocketBalls[0].start, first + 0.5f);
  // Tray flights are a second apart. The second ball falls only 6 frames later and would be due at
  // first + 0.6, but it has to wait until first + 1.5.
  EXPECT_FLOAT_EQ(T().m_vPocketBalls[1].start, first + 1.5f);
  EXPECT_EQ(T().m_eTargetBall, PHYSICS_BALL_1) << "the target holds until the shot ends";

  ASSERT_TRUE(RunUntilShotEnds());
  // The queue held BALL_1 and BALL_3 after the first target was drawn. Two successes move it on
  // twice, which leaves BALL_3 as the target and the queue empty.
  EXPECT_EQ(T().m_eTargetBall, PHYSICS_BALL_3);
  EXPECT_TRUE(T().m_vNextBalls.empty());
  // The shot costs one cue however many balls it pockets.
  EXPECT_EQ(T().m_nCueLeft, 9u);
  // A combo of two: the combo picture and sound, no praise yet.
  EXPECT_EQ(Played("Rez/media/Combo.ogg"), 1u);
  EXPECT_EQ(Played("Rez/media/Good1.ogg") + Played("Rez/media/Good2.ogg") + Played("Rez/media/Good3.ogg"), 0u);
}

// The numbers follow linear * (n - 1) + square * n * n with the fraction dropped. A combo of 4
// gives 30 + 40 = 70, and a combo of 1 gives 2.5, paid as 2 at the end of the level. After an
// empty shot a combo of 1 pays nothing.
TEST_F(FrameUpdateTest, ComboClosesIntoTheBonus) {
  struct Case {
    const char* name;
    uint32_t combo;
    bool gameOver;  // closed by the end of the level instead of an empty shot
    uint32_t bonus;
  } cases[] = {
      {"combo 4 closed by an empty shot", 4, false, 70},
      {"combo 1 closed by an empty shot pays nothing", 1, false, 0},
      {"combo 1 closed by the end of the level", 1, true, 2},
  };
  for (const Case& c : cases) {
    CueTable({PHYSICS_BALL_1});
    // A local copy takes the round factors, so the loaded level table stays as it is; the pointer
    // to it is cleared at the end of the case.
    _stLevelCfg row = *T().m_pLevelCfg;
    row.comboLinear = 10;
    row.comboSquare = 2.5f;
    T().m_pLevelCfg = &row;
    T().m_nCombo = c.combo;
    T().m_nComboBonus = 0;
    if (c.gameOver) {
      T().GameOver(false);
    } else {
      // Nothing is pocketed by this strike, and that is what closes the combo.
      SlowStrike();
      ASSERT_TRUE(RunUntilShotEnds()) << c.name;
    }
    EXPECT_EQ(T().m_nComboBonus, c.bonus) << c.name;
    EXPECT_EQ(T().m_nCombo, 0u) << c.name;
    T().m_pLevelCfg = nullptr;
  }
}

TEST_F(FrameUpdateTest, FoulInATimeLevelCostsThePenaltyOnce) {
  const float penalty = Data().GetConfig().foulPenalty;
  // Keeps the first case meaningful: with a smaller penalty it would start with no time left.
  ASSERT_GT(penalty, 5.f);
  struct Case {
    // The penalty is taken off, but the clock does not fall below 3 s. With 5 s less than the
    // penalty it lands on 3, and with 5 s more it lands on 5.
    float before;
    float after;
  } cases[] = {{penalty - 5.f, 3.f}, {penalty + 5.f, 5.f}};
  for (const Case& c : cases) {
    Start(2);
    ASSERT_EQ(T().m_eGameMode, GAME_MODE_TIME_LIMIT);
    Place({{PHYSICS_WHITE_BALL, 300, 200}, {PHYSICS_BALL_1, 500, 300}, {PHYSICS_BALL_2, 600, 300},
           {PHYSICS_BALL_3, 700, 300}});
    for (int p = 0; p < 6; ++p) T().SetPoolItem(p, SLOT_ITEM_NONE);
    SlowStrike();
    T().m_fTimeLeft = c.before;
    Audio().ClearCalls();
    // BALL_1 is the target of this table, so this drop and the later one are both wrong balls.
    Drop(Find(PHYSICS_BALL_2), 1);
    Frames(1);
    // The tolerance is a little more than one frame, since the clock may also run during the frame
    // of the foul.
    EXPECT_NEAR(T().m_fTimeLeft, c.after, 0.02f) << c.before << " s left";
    EXPECT_EQ(Played("Rez/media/Lose.ogg"), 1u);
    Drop(Find(PHYSICS_BALL_3), 4);
    Frames(1);
    EXPECT_NEAR(T().m_fTimeLeft, c.after - kDt, 0.02f) << "a second foul in the shot costs no more";
    EXPECT_EQ(Played("Rez/media/Lose.ogg"), 1u);
  }
}

TEST_F(FrameUpdateTest, BombInATimeLevelLosesOnePointSixSecondsLater) {
  Start(2);
  Place({{PHYSICS_WHITE_BALL, 300, 200}, {PHYSICS_BALL_1, 500, 300}, {PHYSICS_BOMB, 650, 350}});
  SlowStrike();
  T().m_fTimeLeft = 40.f;
  Audio().ClearCalls();
  CBodySprite* ball = Find(PHYSICS_BALL_1);
  // Placing the ball on the bomb makes the contact in the next step, without having to aim.
  ball->m_pBody->SetTransform(Find(PHYSICS_BOMB)->m_pBody->GetPosition(), 0.f);
  Frames(1);
  EXPECT_EQ(Find(PHYSICS_BOMB), nullptr);
  EXPECT_EQ(Find(PHYSICS_BALL_1), nullptr) << "the ball goes up with the bomb";
  EXPECT_TRUE(T().m_vPocketBalls.empty()) << "and is not pocketed";
  // The bomb sets the clock to 3 s whatever was left, here 40.
  EXPECT_FLOAT_EQ(T().m_fTimeLeft, 3.f);
  EXPECT_TRUE(T().m_bFoul);
  EXPECT_EQ(Played("Rez/media/Bomb.ogg"), 1u);
  EXPECT_TRUE(T().m_pBombEffects[0]->IsVisible());
  EXPECT_EQ(T().m_pBombEffects[0]->GetPosition(), eng::Vec2(650.f, 350.f));

  // 95 frames are about 1.58 s and one more makes 1.6 s, so the two checks enclose the moment of
  // the loss.
  Frames(95);
  EXPECT_TRUE(T().m_bPlaying) << "1.59 s after the bomb";
  Frames(1);
  EXPECT_FALSE(T().m_bPlaying) << "lost 1.6 s after the bomb";
  // About 1.4 s remain, which shows that the bomb ended the level and not the clock.
  EXPECT_GT(T().m_fTimeLeft, 1.f) << "before the three seconds ran out";
  EXPECT_EQ(Played("Rez/media/GameOver.ogg"), 1u);
  EXPECT_TRUE(T().m_pBombEffects[3]->IsVisible());
  EXPECT_FALSE(T().m_pBombEffects[0]->IsVisible());
}

TEST_F(FrameUpdateTest, DeskItemsAreTakenByAnyBallTheWhiteOneToo) {
  CueTable({PHYSICS_BALL_1});
  const uint32_t value = T().m_pLevelCfg->coinItemValue;
  ASSERT_GT(value, 0u);
  // The coin and the life lie straight above the white ball, 60 and 90 pixels away, in the path of
  // the strike.
  CBodySprite* coin = T().MakeCircleBody(PHYSICS_MONEY, b2_dynamicBody, b2Vec2(300.f / 32.f, 260.f / 32.f), 22.f, true);
  T().m_vBodySprites.push_back(coin);
  CBodySprite* life = T().MakeCircleBody(PHYSICS_LIFE, b2_dynamicBody, b2Vec2(300.f / 32.f, 290.f / 32.f), 22.f, true);
  T().m_vBodySprites.push_back(life);
  Audio().ClearCalls();
  Strike(eng::Vec2(0.f, 300.f));
  // Half a second at 300 pixels a second covers up to 150 pixels, enough to pass both items even
  // with some damping.
  Frames(30);
  EXPECT_EQ(Find(PHYSICS_MONEY), nullptr);
  EXPECT_EQ(Find(PHYSICS_LIFE), nullptr);
  EXPECT_EQ(T().m_nMoneyItemCount, 1u);
  EXPECT_EQ(T().m_nLifeItemCount, 1u);
  // The label shows the value in coins and not the number of items taken, while the label for
  // lives shows the number.
  EXPECT_EQ(Text(T().m_pMoneyLabel), "x" + std::to_string(value));
  EXPECT_EQ(Text(T().m_pLifeLabel), "x1");
  EXPECT_EQ(Played("Rez/media/EatItem.ogg"), 2u);
  EXPECT_GT(T().m_pWhiteBall->m_pBody->GetLinearVelocity().y, 0.f) << "items do not stop the ball";
}

TEST_F(FrameUpdateTest, BallOffTheTableCountsAsPocketZero) {
  CueTable({PHYSICS_BALL_1, PHYSICS_BALL_2});
  SlowStrike();
  Frames(1);
  CBodySprite* stray = Find(PHYSICS_BALL_2);
  // x = 960 is the right edge of the design frame, beyond the rail at 900, so the ball is off the
  // table without having touched a pocket.
  stray->m_pBody->SetTransform(b2Vec2(960.f / 32.f, 300.f / 32.f), 0.f);
  // Emptied so that the first effect found afterwards comes from this ball.
  T().m_vEffects.clear();
  Frames(1);
  EXPECT_EQ(Find(PHYSICS_BALL_2), nullptr);
  ASSERT_EQ(T().m_vPocketBalls.size(), 1u);
  EXPECT_EQ(T().m_vPocketBalls[0].kind, PHYSICS_BALL_2);
  EXPECT_TRUE(T().m_bFoul);
  ASSERT_FALSE(T().m_vEffects.empty());
  EXPECT_EQ(T().m_vEffects[0].node->GetPosition(), eng::Vec2(0.f, 0.f)) << "pictures at (0, 0)";
}

TEST_F(FrameUpdateTest, PocketedBallsRollIntoTheTray) {
  CueTable({PHYSICS_BALL_1, PHYSICS_BALL_2});
  SlowStrike();
  Frames(1);
  Drop(Find(PHYSICS_BALL_1), 5);
  Frames(1);
  ASSERT_EQ(T().m_vPocketBalls.size(), 1u);
  // Together with the frame above this makes 30 frames. The start time was set during the first of
  // them, so it is still just ahead, and two more frames pass it.
  Frames(29);
  EXPECT_FALSE(T().m_vPocketBalls[0].started) << "0.5 s after the pocket";
  Frames(2);
  ASSERT_TRUE(T().m_vPocketBalls[0].started);
  eng::Sprite* picture = T().m_vPocketBalls[0].image;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetSpriteFrameName(), "Game_Img_Ball001.png");
  EXPECT_EQ(picture->GetLocalZOrder(), 6);
  EXPECT_FLOAT_EQ(picture->GetScale(), 0.9f * gViewRate);
  EXPECT_EQ(T().m_nTrayCount, 1u);
  // Ten seconds give the ball time to reach its place, so the position read next is the final one.
  Frames(600);
  const eng::Vec2 end = picture->GetPosition();
  EXPECT_NEAR(end.x, 480.f - 154.8f, 1e-3f);
  EXPECT_NEAR(end.y, 320.f - 305.f, 1e-3f);

  // Sixteen places, 19.8 apart; later balls stop on the last one.
  EXPECT_NEAR(T().GetTrayEnd(15).x, 480.f + 142.2f, 1e-3f);
  EXPECT_EQ(T().GetTrayEnd(16), T().GetTrayEnd(15));
  EXPECT_EQ(T().GetTrayEnd(40), T().GetTrayEnd(15));
}

TEST_F(FrameUpdateTest, FloatingEffectsLeaveWhenTheirTimeIsUp) {
  CueTable({PHYSICS_BALL_1});
  T().m_vEffects.clear();
  // The number of children before the effects is the number to return to; it shows that their
  // nodes leave the layer and not just the list.
  const size_t children = T().GetChildrenCount();
  T().AddValEffect(nullptr, "Game_Foul.png", {300.f, 300.f}, {300.f, 300.f}, "", eng::Color3B{}, false, false,
                   true);
  T().AddBallPocketEffect({400.f, 300.f}, PHYSICS_BALL_3);
  ASSERT_EQ(T().m_vEffects.size(), 2u);
  EXPECT_EQ(T().m_vEffects[0].node->GetLocalZOrder(), 100000);
  EXPECT_EQ(T().m_vEffects[1].node->GetLocalZOrder(), 1000);
  EXPECT_EQ(T().GetChildrenCount(), children + 2);
  // 16 frames are 0.267 s, just past the 0.25 s of the ball. With the 170 that follow it comes to
  // 3.1 s, past the 3 s of the message.
  Frames(16);
  EXPECT_EQ(T().m_vEffects.size(), 1u) << "the shrinking ball lasts 0.25 s";
  Frames(170);
  EXPECT_TRUE(T().m_vEffects.empty()) << "the message lasts 3 s";
  EXPECT_EQ(T().GetChildrenCount(), children);
}

// The white ball hits a ball almost straight on; the strike point then
// decides what it does after the contact.
TEST_F(FrameUpdateTest, FollowAndDrawTurnTheWhiteBallAfterItsFirstBallContact) {
  struct Case {
    const char* name;
    float markOffset;
    bool spinKnown;
    bool corrected;
    int direction;  // sign of the white ball's speed along the aim afterwards
  } cases[] = {
      {"follow", 10.f, true, true, 1},
      {"draw", -10.f, true, true, -1},
      {"centre", 2.f, true, false, 1},
      {"cushion first", 10.f, false, false, 1},
  };
  for (const Case& c : cases) {
    CueTable({PHYSICS_BALL_1});
    CBodySprite* target = Find(PHYSICS_BALL_1);
    // The small step in y makes the aim slightly oblique, so the checks have to work along a
    // direction and not along the x axis.
    target->m_pBody->SetTransform(b2Vec2(500.f / 32.f, 210.f / 32.f), 0.f);
    const eng::Vec2 aim = Math_getNormal({500.f, 210.f}, {300.f, 200.f});
    // A zero vector means that no spin direction is known, and the correction is then left out.
    T().m_vSpinDir = c.spinKnown ? aim : eng::Vec2();
    T().m_fCutAngle = 0.f;
    // The strike mark is centred at (36, 45). Ten pixels above it gives follow and ten below it
    // draw, while 2 pixels still count as a centre hit.
    T().m_pStrikeMark->SetPosition(36.f, 45.f + c.markOffset);
    Strike(aim * 600.f);
    Frames(30);
    ASSERT_NE(T().m_pWhiteBall, nullptr) << c.name;
    const b2Vec2 v = T().m_pWhiteBall->m_pBody->GetLinearVelocity();
    // The dot product with the aim gives the speed along it: positive is onwards, negative is back
    // towards the start.
    const float along = v.x * aim.x + v.y * aim.y;
    EXPECT_EQ(along > 0.f ? 1 : -1, c.direction) << c.name << ": speed along the aim " << along;
    if (c.corrected) {
      EXPECT_EQ(T().m_vSpinDir, eng::Vec2()) << c.name << ": once per shot";
      // The cross product is the part of the speed across the aim; near zero, the ball runs along
      // the line itself.
      EXPECT_NEAR(std::fabs(v.x * aim.y - v.y * aim.x), 0.f, 1e-3f) << c.name << ": along the aim";
    } else if (c.spinKnown) {
      EXPECT_EQ(T().m_vSpinDir, aim) << c.name << ": untouched";
    }
    // Confirms that the contact took place, since without it the direction of the white ball would
    // prove nothing.
    EXPECT_GT(PixelPosition(Find(PHYSICS_BALL_1)).x, 520.f) << c.name << ": the object ball was hit";
  }
}

}  // namespace
}  // namespace table_test
