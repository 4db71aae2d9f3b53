// Level start: the level number, the layout on screen, the cue's attributes
// on the limits, the queue of target balls, reward levels, forced cues,
// hints, and the undo of a fouled shot.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "table_fixture.h"

namespace table_test {
namespace {

using LevelStartTest = TableTest;

// The label shows the level index plus one, so the cases stand on both sides of each change in
// digit count. Index 8 reads "9" at full scale, 9 reads "10" at 0.8, and 99 reads "100" at 0.6.
TEST_F(LevelStartTest, LevelNumberShrinksForLongNumbers) {
  struct Case {
    uint32_t level;
    const char* text;
    float scale;
  } cases[] = {{0, "1", 1.f}, {8, "9", 1.f}, {9, "10", 0.8f}, {98, "99", 0.8f}, {99, "100", 0.6f}};
  for (const Case& c : cases) {
    Start(c.level);
    EXPECT_EQ(Text(T().m_pLevelLabel), c.text) << "level index " << c.level;
    EXPECT_FLOAT_EQ(T().m_pLevelLabel->GetScale(), c.scale * gViewRate) << "level index " << c.level;
  }
}

// The whole-pixel step cuts the distance from the design centre (480, 320), not the coordinate
// itself. That is why x = 100.7 lands on 101: 480 - 100.7 is 379.3, cut to 379, and 480 - 379 is
// 101. Cutting the coordinate would give 100.
TEST_F(LevelStartTest, LayoutPointsLandOnWholeDesignPixels) {
  // 480 - t(379.3) = 101 and 320 - t(269.8) = 51.
  EXPECT_EQ(CGuiWorldLayer::LayoutToScreen({100.7f, 50.2f}), eng::Vec2(101.f, 51.f));
  EXPECT_EQ(CGuiWorldLayer::LayoutToScreen({480.f, 320.f}), eng::Vec2(480.f, 320.f));
  // Level 1 puts the white ball at (260, 287) of the design frame.
  Start(0);
  ASSERT_NE(T().m_pWhiteBall, nullptr);
  EXPECT_EQ(PixelPosition(T().m_pWhiteBall), eng::Vec2(260.f, 287.f));

  Launch(eng::Size(1920.f, 1080.f));
  // The view scales by the smaller of 1920 / 960 = 2 and 1080 / 640 = 1.6875, around the screen
  // centre (960, 540). The point lies 220 left of the design centre, so x is 960 - 371.25 =
  // 588.75.
  EXPECT_FLOAT_EQ(CGuiWorldLayer::LayoutToScreen({260.f, 287.f}).x, 960.f - 220.f * 1.6875f);
  EXPECT_FLOAT_EQ(CGuiWorldLayer::LayoutToScreen({260.f, 287.f}).y, 540.f - 33.f * 1.6875f);
  // The body lies in the design frame, whatever the screen.
  EXPECT_EQ(CGuiWorldLayer::LayoutToTable({100.7f, 50.2f}), eng::Vec2(101.f, 51.f));
  Start(0);
  ASSERT_NE(T().m_pWhiteBall, nullptr);
  EXPECT_EQ(PixelPosition(T().m_pWhiteBall), eng::Vec2(260.f, 287.f));
}

TEST_F(LevelStartTest, LevelStartsWithTheLayoutInOrder) {
  // Earlier calls are dropped so that the counts of exactly one below cover this start alone.
  Audio().ClearCalls();
  Start(0);
  const uint32_t count = Data().GetLevelBallAmount(0);
  // Fatal on purpose: the loop reads index 6 + i and would run past the end of a shorter list.
  ASSERT_EQ(T().m_vBodySprites.size(), 6u + count) << "pockets, then the layout";
  for (uint32_t i = 0; i < count; ++i) {
    const CBodySprite* sprite = T().m_vBodySprites[6 + i];
    EXPECT_EQ(sprite->m_eType, Data().GetLevelBallType(0, i)) << "ball " << i;
    EXPECT_EQ(PixelPosition(sprite), CGuiWorldLayer::LayoutToTable(Data().GetLevelBallPosition(0, i)))
        << "ball " << i;
    // The comparison leans on the order of the enum: kinds after PHYSICS_WHITE_BALL are sensors,
    // while the white ball and the kinds before it are solid.
    EXPECT_EQ(sprite->m_pBody->GetFixtureList()->IsSensor(), sprite->m_eType > PHYSICS_WHITE_BALL) << "ball " << i;
  }
  EXPECT_TRUE(T().m_bPlaying);
  EXPECT_TRUE(T().IsCueVisible());
  EXPECT_EQ(T().m_pCue->GetPosition(), PixelPosition(T().m_pWhiteBall));
  EXPECT_EQ(T().m_eSlotItems[2], SLOT_ITEM_STAR) << "level 1 has a star on pocket 2";
  EXPECT_EQ(Played("Rez/media/Start.ogg"), 1u);
  EXPECT_EQ(Audio().CountCalls(eng::AudioCallKind::PlayMusic, "Rez/media/Background.ogg"), 1u);
}

// No hint shown at the start of a level covers the white ball, a ball due
// now or another hint, on any level of the first chapter and at two sizes.
TEST_F(LevelStartTest, HintsLeaveTheWhiteBallAndTheBallDueNowClear) {
  for (const eng::Size view : {eng::Size(960.f, 640.f), eng::Size(1920.f, 1080.f)}) {
    Launch(view);
    // Taken after Launch, because the clearance demanded below has to match the view just set up.
    const float s = TableScale();
    for (uint32_t level = 0; level < 10; ++level) {
      Start(level);
      for (int i = 0; i < 7; ++i) {
        if (!T().IsHelpVisible(i)) continue;
        const eng::Rect box = T().m_pHelp[i]->GetBoundingBox();
        for (const CBodySprite* sprite : T().m_vBodySprites) {
          // Only the white ball and balls of the current target kind must stay clear; a hint may
          // lie over balls that are due later.
          if (sprite != T().m_pWhiteBall && sprite->m_eType != T().m_eTargetBall) continue;
          const eng::Vec2 c = ScreenPosition(sprite->m_pBody);
          const float x = std::clamp(c.x, box.MinX(), box.MaxX());
          const float y = std::clamp(c.y, box.MinY(), box.MaxY());
          // Clamping the centre to the box gives the nearest point of the box. With x from 100 to
          // 200 and scale 1, a ball level with the box at x = 215 is 15 away and passes, while one
          // at 205 is 5 away and fails. A centre inside the box clamps to itself, giving distance
          // 0.
          EXPECT_GE(Math_p2pDistance(c, eng::Vec2(x, y)), 11.f * s)
              << view.width << "x" << view.height << " level " << level + 1 << ": help00" << i + 1
              << " covers ball kind " << sprite->m_eType;
        }
        // Starting at i + 1 compares each pair once and never a hint with itself.
        for (int j = i + 1; j < 7; ++j) {
          if (T().IsHelpVisible(j)) {
            EXPECT_FALSE(box.Intersects(T().m_pHelp[j]->GetBoundingBox()))
                << "level " << level + 1 << ": help00" << i + 1 << " and help00" << j + 1;
          }
        }
      }
    }
  }
}

TEST_F(LevelStartTest, CueAttributesAddToTheLimits) {
  // The player's cue, made to carry 2.6 extra shots and 15.5 extra seconds.
  auto* cue = const_cast<_stCueData*>(Data().GetCueData(User().currentCue));
  ASSERT_NE(cue, nullptr);
  // The cue is edited in place in the shared game data, so the whole row is copied first and put
  // back at the end. The checks in between are EXPECTs, which do not return early and skip that.
  const _stCueData saved = *cue;
  cue->attr[CAT_CUE] = 2.6f;
  cue->attr[CAT_TIME] = 15.5f;
  for (uint32_t level : {0u, 2u}) {
    Start(level);
    const uint32_t limit = Data().GetLevelModeLimitData(level);
    // Extra shots count only in whole numbers, while extra seconds keep their fraction. A limit of
    // 20 would give 22 shots and 35.5 seconds.
    EXPECT_EQ(T().m_nCueLeft, limit + 2) << "level index " << level << ", limit " << limit;
    EXPECT_FLOAT_EQ(T().m_fTimeLeft, limit + 15.5f) << "level index " << level << ", limit " << limit;
    // An attribute the test left alone must reach the table unchanged.
    EXPECT_FLOAT_EQ(T().m_fCueAttr[CAT_POWER], saved.attr[CAT_POWER]);
  }
  *cue = saved;
}

TEST_F(LevelStartTest, TargetQueueFollowsTheLayoutOrder) {
  Start(0);
  EXPECT_EQ(T().m_eTargetBall, PHYSICS_BALL_1);
  ASSERT_EQ(T().m_vNextBalls.size(), 2u);

  // The first target ball in the layout becomes current and the others queue behind it in order.
  // The white ball is passed over and repeated kinds are kept, so 4, 2, 4 gives target 4 and queue
  // {2, 4}.
  Place({{PHYSICS_WHITE_BALL, 300, 300}, {PHYSICS_BALL_4, 500, 300}, {PHYSICS_BALL_2, 600, 300},
         {PHYSICS_BALL_4, 700, 300}});
  auto frame = [](const eng::Sprite* s) { return s->GetSpriteFrameName(); };
  EXPECT_EQ(T().m_eTargetBall, PHYSICS_BALL_4);
  EXPECT_EQ(frame(T().m_pTargetBallImage), "Game_Img_BigBall004.png");
  EXPECT_EQ(frame(T().m_pNextBallImage), "Game_Img_BigBall002.png");
  EXPECT_TRUE(T().m_pNextBallImage->IsVisible());
  EXPECT_EQ(T().m_vNextBalls, (std::vector<_ePhysicsType>{PHYSICS_BALL_2, PHYSICS_BALL_4}));

  // The first call makes 2 the target and leaves {4}. The second takes that 4 and empties the
  // queue, which hides the next-ball image. The third finds nothing to take.
  T().ShowNextBall();
  EXPECT_EQ(T().m_eTargetBall, PHYSICS_BALL_2);
  EXPECT_EQ(frame(T().m_pNextBallImage), "Game_Img_BigBall004.png");
  T().ShowNextBall();
  EXPECT_EQ(T().m_eTargetBall, PHYSICS_BALL_4);
  EXPECT_FALSE(T().m_pNextBallImage->IsVisible());
  T().ShowNextBall();
  EXPECT_EQ(T().m_eTargetBall, PHYSICS_BALL_4) << "an empty queue keeps the target";
}

TEST_F(LevelStartTest, RewardLevelCountsAsPlayedFromItsStart) {
  ASSERT_EQ(Data().GetLevelGameMode(4), GAME_MODE_REWARD_CUE);
  // Three stars are set beforehand so that the 0 read after Start can only come from the start
  // itself.
  User().levelStars[4] = 3;
  Start(4);
  EXPECT_EQ(Data().GetLevelStar(4), 0);
  // The file is read back with no save requested by the test. The star count of level index 4 is
  // expected at byte 4, and the size check guards that access.
  std::ifstream file(game->dataDir + "/user.dat", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), kUserDataSize);
  EXPECT_EQ(bytes[4], 0) << "saved at once";
  EXPECT_GE(Audio().CountCalls(eng::AudioCallKind::PlayMusic, "Rez/media/BackgroundReward.ogg"), 1u);
}

TEST_F(LevelStartTest, ForcedCueLendsItsAttributesForOneLevel) {
  // Rows are looked up by level number, counted from 1, but Start takes an index counted from 0.
  // Row 7 is therefore the level begun by Start(6).
  const _stLevelCfg* row = Data().GetLevelCfg(7);
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row->forcedCue, 0u) << "level 7 plays with a forced cue";
  User().currentCue = 1;
  const _stCueData* forced = Data().GetCueData(row->forcedCue);
  ASSERT_NE(forced, nullptr);
  Start(6);
  for (int a = 0; a < 5; ++a) EXPECT_FLOAT_EQ(T().m_fCueAttr[a], forced->attr[a]) << "attribute " << a;
  char frame[32];
  // The cue number is padded to three digits, so cue 1 would use Game_Img_Gun001.png.
  std::snprintf(frame, sizeof frame, "Game_Img_Gun%03u.png", row->forcedCue);
  EXPECT_EQ(T().m_pCue->GetSpriteFrameName(), frame);
  EXPECT_EQ(T().m_pPowerCue->GetSpriteFrameName(), frame);
  EXPECT_EQ(User().currentCue, 1u) << "the player's own cue is back";

  // The next level has no forced cue, so the table must show the player's cue 1 again and not the
  // one lent before.
  Start(0);
  EXPECT_EQ(T().m_pCue->GetSpriteFrameName(), "Game_Img_Gun001.png");
}

// The label is set even when the level has no row, but no layout is placed. The white ball pointer
// stays null in that state, so code that runs on the table must not count on it.
TEST_F(LevelStartTest, LevelWithoutRowDoesNotStart) {
  ASSERT_EQ(Data().GetLevelCfg(301), nullptr);
  Start(300);
  EXPECT_EQ(Text(T().m_pLevelLabel), "301");
  EXPECT_FALSE(T().m_bPlaying);
  EXPECT_EQ(T().m_vBodySprites.size(), 6u) << "only the pockets";
  EXPECT_EQ(T().m_pWhiteBall, nullptr);
}

TEST_F(LevelStartTest, HintsOfTheFirstLevels) {
  struct Case {
    uint32_t level;
    std::vector<int> shown;  // indices into help001..help007
  } cases[] = {{0, {0, 1}}, {1, {}}, {2, {4}}, {3, {3}}, {5, {}}};
  for (const Case& c : cases) {
    Start(c.level);
    for (int i = 0; i < 7; ++i) {
      // All seven hints are compared, so a hint that shows without being listed fails just as a
      // missing one does. An empty list means no hint at all.
      const bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
      EXPECT_EQ(T().IsHelpVisible(i), shown) << "level index " << c.level << ", help00" << i + 1;
    }
  }
  // help005 goes after five seconds.
  Start(2);
  // At 60 frames a second, five seconds are 300 frames. The checks stand at 299 and 301, one frame
  // to either side, so rounding in the summed frame times cannot decide the result.
  Frames(299);
  EXPECT_TRUE(T().IsHelpVisible(4));
  Frames(2);
  EXPECT_FALSE(T().IsHelpVisible(4));
}

}  // namespace
}  // namespace table_test
