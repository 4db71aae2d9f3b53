// Modes and the end of a level: the cue count, the countdown and its last
// seconds, reward levels, what a level pays and saves, the advert after
// every fifth win and the sharing milestones.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "table_fixture.h"

namespace table_test {
namespace {

// Drives the table layer through whole levels and checks what the end of a shot or of a level
// leaves behind. A test starts a level, usually through Table, which swaps the level's own layout
// for a known one, then forces the counters or the clock and either plays a shot or calls GameOver
// directly. Results are read back from the layer's fields, the user data, the recorded sounds and
// the recorded host calls. Forced values have to be set after the level has started, and the call
// records are cleared where an earlier step could have added to a count.
class ModesTest : public TableTest {
 protected:
  // A level of the given index with a white ball and these coloured balls.
  void Table(uint32_t level, std::initializer_list<_ePhysicsType> balls) {
    // The level starts first, so that its own balls, queue and pocket items are there to be
    // replaced by the steps below.
    Start(level);
    std::vector<Ball> layout{{PHYSICS_WHITE_BALL, 300.f, 200.f}};
    float x = 500.f;
    // The balls stand in a row 60 pixels apart: three of them are at x = 500, 560 and 620, clear
    // of the white ball at (300, 200).
    for (_ePhysicsType kind : balls) {
      layout.push_back({kind, x, 300.f});
      x += 60.f;
    }
    CGuiWorldLayer& t = T();
    t.ClearAllBall();
    t.m_vNextBalls.clear();
    for (const Ball& ball : layout) {
      // The layout is in design pixels and the world in metres at 32 pixels each, so the white
      // ball goes to (9.375, 6.25). Kinds above the white ball become sensors here.
      CBodySprite* sprite = t.MakeCircleBody(ball.kind, b2_dynamicBody, b2Vec2(ball.x / 32.f, ball.y / 32.f), 22.f,
                                             ball.kind > PHYSICS_WHITE_BALL);
      t.m_vBodySprites.push_back(sprite);
      // The layer keeps its own pointer to the white ball, which has to name the new sprite and
      // not the one just cleared.
      if (ball.kind == PHYSICS_WHITE_BALL) t.m_pWhiteBall = sprite;
      // The queue takes the coloured kinds in list order, and ShowNextBall moves its front into
      // the target. The first coloured ball passed in is therefore the right one to pocket, and
      // another kind is a foul.
      if (IsColouredBallKind(ball.kind)) t.m_vNextBalls.push_back(ball.kind);
    }
    t.m_eTargetBall = kNoPhysicsType;
    t.ShowNextBall();
    // A block closes a pocket, so the items of the level are removed to let a ball drop into
    // whichever pocket a test picks.
    for (int p = 0; p < 6; ++p) t.SetPoolItem(p, SLOT_ITEM_NONE);
  }

  // Reads the coins from the file itself and not through the data object, which proves that they
  // were written out. The four bytes start at offset 1056, so a file shorter than 1060 bytes, or
  // one that cannot be opened, gives 0.
  int32_t SavedCoins() {
    std::ifstream file(game->dataDir + "/user.dat", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int32_t coins = 0;
    if (bytes.size() >= 1060) std::memcpy(&coins, bytes.data() + 1056, sizeof coins);
    return coins;
  }
};

// A plain shot costs one cue and a foul two, so 3 cues and a foul leave 1 and play goes on, while
// 2 and a foul leave 0 and lose. The shot that clears the table costs nothing: its single cue is
// still there after the win.
TEST_F(ModesTest, CueCountAtTheEndOfAShot) {
  struct Case {
    const char* name;
    uint32_t cuesLeft;
    bool foul;        // the shot pockets the wrong ball instead of the target
    bool clearTable;  // the shot pockets the last coloured ball
    bool lost;
    bool won;
    uint32_t after;
  } cases[] = {
      {"1 left, a ball pocketed, balls remain", 1, false, false, true, false, 0},
      {"2 left and a foul", 2, true, false, true, false, 0},
      {"3 left and a foul", 3, true, false, false, false, 1},
      {"1 left, the shot clears the table", 1, false, true, false, true, 1},
  };
  for (const Case& c : cases) {
    if (c.clearTable) {
      Table(0, {PHYSICS_BALL_1});
    } else {
      // With three balls, pocketing one leaves coloured balls behind, so the cue count decides the
      // outcome and not a cleared table.
      Table(0, {PHYSICS_BALL_1, PHYSICS_BALL_2, PHYSICS_BALL_3});
    }
    T().m_nCueLeft = c.cuesLeft;
    // The sounds of the case before would otherwise be counted again, and the checks below expect
    // exactly one or none.
    Audio().ClearCalls();
    SlowStrike();
    Frames(1);
    // BALL_1 is the target because it was listed first, so BALL_2 is the wrong ball.
    Drop(Find(c.foul ? PHYSICS_BALL_2 : PHYSICS_BALL_1), 1);
    ASSERT_TRUE(RunUntilShotEnds()) << c.name;
    if (c.foul) {
      // The shot ends at the rest; the undo five seconds later is cancelled
      // by a lost level.
      Frames(1);
    }
    EXPECT_EQ(T().m_bPlaying, !c.lost && !c.won) << c.name;
    EXPECT_EQ(T().m_nCueLeft, c.after) << c.name;
    EXPECT_EQ(Played("Rez/media/GameOver.ogg"), c.lost ? 1u : 0u) << c.name;
    EXPECT_EQ(Played("Rez/media/GameWin.ogg"), c.won ? 1u : 0u) << c.name;
    if (c.lost) {
      // Zero means that no undo is scheduled. The case with 2 cues and a foul is the telling one,
      // because its foul had set a time five seconds ahead.
      EXPECT_EQ(T().m_fRetryTime, 0.f) << c.name << ": no undo after the end";
    }
  }
}

// The total is the win coins for the stars, the accuracy coins, the combo bonus and the whole part
// of the cue's reward attribute. Coin items are added to the purse outside that total. The row
// with 3 coin items and one star gives 2000 + 0 + 25 + 7 = 2032, and the purse goes from 500 to
// 500 + 2032 + 300 = 2832.
TEST_F(ModesTest, WhatALevelPays) {
  struct Case {
    const char* name;
    bool win;
    uint32_t stars;  // star items taken
    uint32_t pockets, shots;
    uint32_t coinItems, lifeItems;
    // A value of -1 stands for a level without a record, which a win without stars leaves as it
    // is.
    int8_t starsBefore;
    uint32_t expectAccuracyCoins;  // 80, 90, 100 or 0 for none
    int8_t starsAfter;
  } cases[] = {
      {"77.8 % pays no accuracy coins", true, 1, 7, 9, 0, 0, -1, 0, 1},
      {"88.9 % pays the 80 % coins", true, 1, 8, 9, 0, 0, -1, 80, 1},
      {"90 % pays the 90 % coins", true, 2, 9, 10, 0, 0, -1, 90, 2},
      {"100 % pays the 100 % coins", true, 3, 10, 10, 0, 0, -1, 100, 3},
      {"two balls a shot go past 100 %", true, 3, 11, 10, 0, 0, -1, 100, 3},
      {"items are paid on a win", true, 1, 0, 5, 3, 1, -1, 0, 1},
      {"a win without a star records nothing", true, 0, 3, 5, 0, 0, -1, 0, -1},
      {"fewer stars than before keep the record", true, 1, 3, 5, 0, 0, 2, 0, 2},
      {"more stars than before replace it", true, 5, 3, 5, 0, 0, 1, 0, 3},
      {"a loss pays nothing", false, 3, 10, 10, 3, 1, 2, 0, 2},
  };
  for (const Case& c : cases) {
    Start(0);
    // The row is copied so that the made-up prices stay out of the loaded level table. The layer
    // then points at this local copy, which lasts for one pass of the loop.
    _stLevelCfg row = *T().m_pLevelCfg;
    // The four prices differ, so paying for the wrong number of stars shows up in the total.
    row.winCoins[0] = 1000;
    row.winCoins[1] = 2000;
    row.winCoins[2] = 3000;
    row.winCoins[3] = 4000;
    row.accuracyCoins80 = 80;
    row.accuracyCoins90 = 90;
    row.accuracyCoins100 = 100;
    row.coinItemValue = 100;
    T().m_pLevelCfg = &row;
    T().m_nStarCount = c.stars;
    T().m_nPocketCount = c.pockets;
    T().m_nShotCount = c.shots;
    T().m_nMoneyItemCount = c.coinItems;
    T().m_nLifeItemCount = c.lifeItems;
    // An open combo would be closed into the bonus by GameOver; zero keeps the bonus at the 25 set
    // next.
    T().m_nCombo = 0;
    T().m_nComboBonus = 25;
    // The fraction shows the rounding: 7.5 pays 7.
    T().m_fCueAttr[CAT_REWARD] = 7.5f;
    // GameOver changes the user data, which outlives the level, so the record, coins and lives are
    // set again for each case.
    User().levelStars[0] = c.starsBefore;
    User().coins = 500;
    User().lives = 4;

    T().GameOver(c.win);

    // Stars stop at three, the last index of winCoins: five star items pay 4000 and record 3.
    const uint32_t stars = c.stars < 3 ? c.stars : 3;
    const int32_t total = c.win ? static_cast<int32_t>(row.winCoins[stars] + c.expectAccuracyCoins + 25 + 7) : 0;
    EXPECT_EQ(T().m_stReward.total, static_cast<uint32_t>(total)) << c.name;
    EXPECT_EQ(T().m_stReward.accuracyCoins, c.expectAccuracyCoins) << c.name;
    const int32_t items = c.win ? static_cast<int32_t>(c.coinItems * 100) : 0;
    EXPECT_EQ(User().coins, 500 + total + items) << c.name;
    EXPECT_EQ(User().lives, 4u + (c.win ? c.lifeItems : 0u)) << c.name;
    EXPECT_EQ(Data().GetLevelStar(0), c.starsAfter) << c.name;
    // This holds for a loss as well. The win before it left 500 + 4032 = 4532 in the purse, so
    // finding 500 in the file shows that a lost level is saved too.
    EXPECT_EQ(SavedCoins(), User().coins) << c.name << ": saved at once";
    EXPECT_FALSE(T().m_bPlaying) << c.name;
    // The local row is about to go out of scope, and the layer must not keep a pointer to it.
    // Start supplies a new row for the next case.
    T().m_pLevelCfg = nullptr;
  }
}

TEST_F(ModesTest, RewardLevelLosesOnAFoulAndNeedsTheItems) {
  // Stops the test if the level table no longer has a reward level at index 4, since the checks
  // below would then mean nothing.
  ASSERT_EQ(Data().GetLevelGameMode(4), GAME_MODE_REWARD_CUE);
  Table(4, {PHYSICS_BALL_1, PHYSICS_BALL_2});
  User().levelStars[4] = 2;
  SlowStrike();
  Frames(1);
  Drop(Find(PHYSICS_BALL_2), 1);
  ASSERT_TRUE(RunUntilShotEnds());
  EXPECT_FALSE(T().m_bPlaying) << "a foul loses a reward level";
  // The record of 2 drops to 0 here, unlike the loss in an ordinary level, which leaves the record
  // alone.
  EXPECT_EQ(Data().GetLevelStar(4), 0);

  // With a star item left on the cloth the cleared table is not yet won.
  Table(4, {PHYSICS_BALL_1});
  // The star lies at (800, 400), away from both balls, so the shot ends without taking it.
  CBodySprite* star = T().MakeCircleBody(PHYSICS_STAR, b2_dynamicBody, b2Vec2(800.f / 32.f, 400.f / 32.f), 22.f, true);
  T().m_vBodySprites.push_back(star);
  SlowStrike();
  Frames(1);
  Drop(Find(PHYSICS_BALL_1), 1);
  ASSERT_TRUE(RunUntilShotEnds());
  EXPECT_TRUE(T().m_bPlaying);
  // Moving the star onto the white ball makes the contact that takes it. The level is then won
  // while aiming, with no further strike.
  star->m_pBody->SetTransform(T().m_pWhiteBall->m_pBody->GetPosition(), 0.f);
  Frames(2);
  EXPECT_FALSE(T().m_bPlaying);
  EXPECT_EQ(Played("Rez/media/GameWin.ogg"), 1u);
  EXPECT_EQ(Data().GetLevelStar(4), 1) << "the star item taken";
}

TEST_F(ModesTest, CountdownRunsOutAndTicksThroughTheLastSeconds) {
  Table(2, {PHYSICS_BALL_1, PHYSICS_BALL_2});
  ASSERT_EQ(T().m_eGameMode, GAME_MODE_TIME_LIMIT);
  T().m_fTimeLeft = 11.5f;
  Audio().ClearCalls();
  Frames(1);
  EXPECT_NEAR(T().m_fTimeLeft, 11.5f - kDt, 1e-4f) << "the clock runs while aiming";
  EXPECT_EQ(T().m_nTimeLoopSound, 0u) << "11 s left: quiet";
  // One frame is added because the next update takes it off again, which leaves 10.9 s, just below
  // the 11 s at which the loop starts.
  T().m_fTimeLeft = 10.9f + kDt;
  Frames(1);
  const eng::AudioId loop = T().m_nTimeLoopSound;
  ASSERT_NE(loop, 0u) << "10.9 s left: the loop starts";
  EXPECT_EQ(Audio().CountCalls(eng::AudioCallKind::PlayEffect, "Rez/media/TimeLoop.ogg"), 1u);
  for (const eng::AudioCall& call : Audio().GetCalls()) {
    if (call.path == "Rez/media/TimeLoop.ogg") {
      EXPECT_TRUE(call.loop);
    }
  }
  Frames(30);
  EXPECT_EQ(T().m_nTimeLoopSound, loop) << "started once";
  T().m_fTimeLeft = 2.99f;
  Frames(1);
  EXPECT_EQ(T().m_nTimeLoopSound, 0u) << "below 3 s it stops";
  EXPECT_EQ(Audio().CountCalls(eng::AudioCallKind::StopEffect), 1u);
  // 200 frames are about 3.3 s, more than the 2.97 s left. The clock has to end at exactly 0 and
  // not below it.
  Frames(200);
  EXPECT_FALSE(T().m_bPlaying) << "time is up";
  EXPECT_EQ(T().m_fTimeLeft, 0.f);
  EXPECT_EQ(Played("Rez/media/GameOver.ogg"), 1u);

  // The loop also stops when the level ends in its last seconds.
  Table(2, {PHYSICS_BALL_1, PHYSICS_BALL_2});
  T().m_fTimeLeft = 8.f;
  Frames(1);
  ASSERT_NE(T().m_nTimeLoopSound, 0u);
  // The level ends with about 8 s left, inside the range in which the loop plays, so the end of
  // the level has to stop it.
  T().GameOver(false);
  Frames(1);
  EXPECT_EQ(T().m_nTimeLoopSound, 0u);
}

TEST_F(ModesTest, ClearedTableStopsTheClock) {
  Table(2, {PHYSICS_BALL_1});
  T().m_fTimeLeft = 50.f;
  SlowStrike();
  Frames(1);
  Drop(Find(PHYSICS_BALL_1), 2);
  Frames(2);
  // The time is read two frames after the drop, once the pocketing has been handled. The later
  // comparison is exact because a stopped clock subtracts nothing.
  const float left = T().m_fTimeLeft;
  Frames(30);
  EXPECT_EQ(T().m_fTimeLeft, left) << "only the white ball is left";
  ASSERT_TRUE(RunUntilShotEnds());
  EXPECT_EQ(Played("Rez/media/GameWin.ogg"), 1u);
}

// The countdown stops only while the white ball is the one ball left and
// no foul happened in the shot: a lone coloured ball (the white one off
// the table) or a foul keeps the clock running.
TEST_F(ModesTest, CountdownStopsOnlyForTheWhiteBallAloneWithoutAFoul) {
  struct Case {
    const char* name;
    bool whiteOnly;  // the coloured ball is taken off, else the white one
    bool foul;
    bool stopped;
  } cases[] = {
      {"only the white ball, no foul", true, false, true},
      {"only the white ball after a foul", true, true, false},
      {"one coloured ball and no white ball", false, false, false},
  };
  for (const Case& c : cases) {
    Table(2, {PHYSICS_BALL_1});
    ASSERT_EQ(T().m_eGameMode, GAME_MODE_TIME_LIMIT);
    // Keep the shot running so that it cannot end the level meanwhile.
    SlowStrike();
    // The ball is taken out by hand and not dropped into a pocket, because a pocketing would set
    // the foul flag and counters that the case wants to control.
    CBodySprite* gone = c.whiteOnly ? Find(PHYSICS_BALL_1) : T().m_pWhiteBall;
    T().m_vBodySprites.erase(std::find(T().m_vBodySprites.begin(), T().m_vBodySprites.end(), gone));
    // The pointer is cleared before the sprite is destroyed, so no frame can follow it to a dead
    // ball.
    if (gone == T().m_pWhiteBall) T().m_pWhiteBall = nullptr;
    gone->OnDestory(&T(), T().m_pWorld);
    T().m_bFoul = c.foul;
    T().m_fTimeLeft = 50.f;
    Frames(30);
    ASSERT_TRUE(T().m_bPlaying) << c.name;
    if (c.stopped) {
      EXPECT_EQ(T().m_fTimeLeft, 50.f) << c.name;
    } else {
      // 30 frames are half a second, so the clock should show 49.5. The tolerance covers the
      // rounding of thirty small subtractions.
      EXPECT_NEAR(T().m_fTimeLeft, 50.f - 30 * kDt, 1e-3f) << c.name;
    }
  }
}

// Praise after a shot that ends a combo of three or more: Good1 for a
// combo divisible by three, Good2 one above, Good3 two above.
TEST_F(ModesTest, PraiseSoundFollowsTheComboModuloThree) {
  struct Case {
    uint32_t combo;  // after the shot
    const char* sound;
  } cases[] = {{1, nullptr},
               {2, nullptr},
               {3, "Rez/media/Good1.ogg"},
               {4, "Rez/media/Good2.ogg"},
               {5, "Rez/media/Good3.ogg"},
               {6, "Rez/media/Good1.ogg"},
               {7, "Rez/media/Good2.ogg"},
               {11, "Rez/media/Good3.ogg"}};
  const char* const all[3] = {"Rez/media/Good1.ogg", "Rez/media/Good2.ogg", "Rez/media/Good3.ogg"};
  for (const Case& c : cases) {
    // The second ball keeps the level going. Clearing the table would end it, and that closes the
    // combo to 0 before it can be checked.
    Table(0, {PHYSICS_BALL_1, PHYSICS_BALL_2});
    // The shot itself adds one: for the case of 11 the combo starts at 10, and 11 modulo 3 is 2,
    // which gives Good3.
    T().m_nCombo = c.combo - 1;
    SlowStrike();
    Frames(1);
    Drop(Find(PHYSICS_BALL_1), 1);
    Audio().ClearCalls();
    ASSERT_TRUE(RunUntilShotEnds()) << "combo " << c.combo;
    ASSERT_EQ(T().m_nCombo, c.combo);
    for (const char* sound : all) {
      const bool expected = c.sound && std::string(c.sound) == sound;
      EXPECT_EQ(Played(sound), expected ? 1u : 0u) << "combo " << c.combo << ": " << sound;
    }
  }
}

TEST_F(ModesTest, EveryFifthWinShowsTheAdvert) {
  game->host.ClearCalls();
  // Integer division gives the expected count: 0 up to the fourth win, 1 from the fifth and 2 at
  // the tenth. The count of wins has to survive the new Start before each one.
  for (int win = 1; win <= 10; ++win) {
    Start(0);
    T().GameOver(true);
    EXPECT_EQ(HostCalls("ShowFullSceneAd"), static_cast<size_t>(win / 5)) << "after win " << win;
  }
  Start(0);
  T().GameOver(false);
  EXPECT_EQ(HostCalls("ShowFullSceneAd"), 2u) << "losses do not count";
}

// Level indices start at 0, so index 9 is the tenth level. The tenth and thirtieth offer an
// invitation and the twentieth a share; a player who is logged out gets the login or the plain
// share. Index 18 is no milestone.
TEST_F(ModesTest, SharingMilestonesOnWinningEveryTenthLevel) {
  struct Case {
    uint32_t level;
    bool loggedIn;
    const char* method;  // host method called, or null
  } cases[] = {
      {9, false, "C2JFBLogin"},     {9, true, "C2JFacebookInviteFirends"},
      {19, false, "ShareApp"},      {19, true, "C2JFacebookShared"},
      {29, true, "C2JFacebookInviteFirends"}, {18, true, nullptr},
  };
  const char* methods[] = {"C2JFBLogin", "C2JFacebookInviteFirends", "ShareApp", "C2JFacebookShared"};
  for (const Case& c : cases) {
    game->host.SetAnswer(kHostFacebookActivity, "C2JFacebookIsLogin", "()Z", HostResult(c.loggedIn));
    Start(c.level);
    // Cleared after Start, so that the counts hold just the calls made by the end of the level.
    game->host.ClearCalls();
    T().GameOver(true);
    // The other methods are checked as well, so a milestone that calls two of them fails.
    for (const char* method : methods) {
      const bool expected = c.method && std::strcmp(c.method, method) == 0;
      EXPECT_EQ(HostCalls(method), expected ? 1u : 0u)
          << "level index " << c.level << (c.loggedIn ? " logged in: " : " logged out: ") << method;
    }
    if (c.method && std::strcmp(c.method, "ShareApp") == 0) {
      const auto calls = game->host.CallsTo("ShareApp");
      ASSERT_EQ(calls.size(), 1u);
      ASSERT_EQ(calls[0].args.size(), 3u);
      EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "");
      EXPECT_EQ(std::get<std::string>(calls[0].args[1]), "The best pool ball game for you!");
    }
  }
  // No milestone on a loss.
  Start(19);
  game->host.ClearCalls();
  // A win at this index calls the host, as the cases above show, so the silence comes from the
  // loss.
  T().GameOver(false);
  for (const char* method : methods) EXPECT_EQ(HostCalls(method), 0u) << method;
}

TEST_F(ModesTest, EndGameClearsTheTable) {
  Table(0, {PHYSICS_BALL_1, PHYSICS_BALL_2});
  SlowStrike();
  Frames(1);
  Drop(Find(PHYSICS_BALL_1), 1);
  // The tray picture appears half a second after the pocketing, so 60 frames make sure that it
  // exists.
  Frames(60);
  ASSERT_EQ(T().m_vPocketBalls.size(), 1u);
  eng::Sprite* tray = T().m_vPocketBalls[0].image;
  ASSERT_NE(tray, nullptr);
  // The extra reference keeps the sprite alive once the layer has let go of it, so that its parent
  // can still be read. Release below balances it.
  tray->Retain();
  T().GameOver(false);
  T().EndGame();
  // The six pockets stay, since they belong to the table and not to the layout of a level.
  EXPECT_EQ(T().m_vBodySprites.size(), 6u);
  EXPECT_EQ(T().m_pWhiteBall, nullptr);
  EXPECT_TRUE(T().m_vPocketBalls.empty());
  EXPECT_EQ(tray->GetParent(), nullptr) << "the tray picture left the layer";
  tray->Release();
  EXPECT_FALSE(T().IsCueVisible());
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(T().IsHelpVisible(i));
  EXPECT_FALSE(T().m_pTopMenu->IsVisible()) << "GameOver hides the buttons";
}

}  // namespace
}  // namespace table_test
