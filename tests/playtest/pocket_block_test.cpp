// A fault found while playing the sixth level: a moving block jumped into
// the pocket by which two balls lay at rest, and the next strike stopped
// the game in Box2D's contact solver.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/backends/null/null_renderer.h"
#include "playtest/fingers.h"
#include "playtest/table_player.h"

namespace playtest {
namespace {

TEST(PocketBlock, ABlockJumpingIntoAPocketByRestingBallsLetsTheNextShotBePlayed) {
  GameHarness game;
  eng::NullRenderer renderer{eng::Size(960.f, 640.f)};
  game.runner.SetRenderer(&renderer);
  ASSERT_NO_FATAL_FAILURE(game.LaunchAndLoad());
  game.runner.StepFrames(2 * kSecond);
  game.Gui().StartGame(5);  // the level of the moving block
  Fingers fingers(game.runner);
  TablePlayer player(game, fingers);
  CGuiWorldLayer& w = player.World();
  ASSERT_TRUE(player.WaitForTurn());

  // The table after a shot: ball 1 has rolled into the mouth of the bottom
  // middle pocket, inside the pocket's circle but not far enough to drop,
  // and the white ball has come to rest against it; both lie still long
  // enough to fall asleep.
  w.ClearAllBall();
  w.m_pCue->SetVisible(false);
  const eng::Vec2 mouth = player.PocketCentre(1) + eng::Vec2(0.f, 30.f);
  auto place = [&](_ePhysicsType kind, eng::Vec2 p) {
    CBodySprite* body = w.MakeCircleBody(kind, b2_dynamicBody, b2Vec2(p.x / 32.f, p.y / 32.f), 22.f, false);
    w.m_vBodySprites.push_back(body);
    if (kind == PHYSICS_WHITE_BALL) w.m_pWhiteBall = body;
    return body;
  };
  CBodySprite* resting = place(PHYSICS_BALL_1, mouth);
  place(PHYSICS_WHITE_BALL, mouth + eng::Vec2(0.f, 21.9f));
  place(PHYSICS_BALL_2, {800.f, 450.f});
  w.m_eTargetBall = PHYSICS_BALL_2;
  w.SetPoolItem(1, SLOT_ITEM_NONE);
  w.ShowCue(false);
  game.runner.StepFrames(2 * kSecond);
  ASSERT_FALSE(resting->m_pBody->IsAwake()) << "ball 1 should be asleep by now";
  ASSERT_FALSE(w.m_pWhiteBall->m_pBody->IsAwake()) << "the white ball should be asleep by now";

  // The end of that shot moves the block into this pocket, and the player
  // plays the white ball away from ball 1.
  w.SetPoolItem(1, SLOT_ITEM_RANDOM_BLOCK);
  ASSERT_TRUE(player.WaitForTurn());
  player.AimAt(90.f);
  player.PullAndRelease(0.3f);
  ASSERT_FALSE(w.IsCueVisible()) << "the shot was not struck";
  ASSERT_TRUE(player.WaitForTurn()) << "the balls never came to rest";
  // The closed pocket is a bumper: ball 1 was pushed out of its mouth and
  // stays in play.
  EXPECT_TRUE(player.Find(PHYSICS_BALL_1).has_value()) << "ball 1 went into a closed pocket";
}

}  // namespace
}  // namespace playtest
