// The pause panel and the result panel over the table: what they freeze,
// when their parts appear, and where their buttons lead (each start of a
// level spends a life).

#include "aim/table_fixture.h"
#include "gui/gui_stage_layer.h"

namespace aim_test {
namespace {

constexpr int kFramesPerSecond = 60;

// Level indices with layouts of the tests' own.
constexpr uint32_t kShortTimeLevel = 20;  // 2 s on the clock
constexpr uint32_t kRewardLevels[3] = {10, 11, 12};
constexpr uint32_t kLastLevel = 299;          // the last of the 30 chapters
constexpr uint32_t kLastProfileLevel = 999;   // the profile holds stars this far

class PanelTest : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    const std::initializer_list<Ball> balls = {{PHYSICS_WHITE_BALL, {300.f, 300.f}},
                                               {PHYSICS_BALL_1, {600.f, 300.f}},
                                               {PHYSICS_BALL_2, {600.f, 400.f}}};
    WriteLevel(kShortTimeLevel, GAME_MODE_TIME_LIMIT, 2, balls);
    for (uint32_t level : kRewardLevels) WriteLevel(level, GAME_MODE_REWARD_CUE, 5, balls);
    WriteLevel(kLastLevel, GAME_MODE_CUE_LIMIT, 5, balls);
    WriteLevel(kLastProfileLevel, GAME_MODE_CUE_LIMIT, 5, balls);
    Launch();
  }

  void TapItem(eng::Node* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsEffectivelyVisible()) << "a hidden button cannot be pressed";
    game->runner.Tap(item->GetPosition());
  }
  // Frames until the reveal clock of a shown result has reached `ms`.
  void RunResultTo(float ms) {
    for (int i = 0; i < 20 * kFramesPerSecond && world->m_fResultClock < ms; ++i) Frames(1);
  }
  uint32_t Lives() { return game->Data().GetUserData().lives; }
  void SetLives(uint32_t lives) { game->Data().GetUserData().lives = lives; }
  bool Shown(const eng::Node* node) const { return node && node->IsVisible(); }
  std::string Row(int i) const { return world->m_pRowValues[i]->GetString(); }
  bool StageScreensShown() {
    eng::Node* stage = game->Gui().GetScreen(SCREEN_STAGE);
    return !world->IsVisible() && (!stage || stage->IsVisible());
  }
  // Ends the running level as the rules would and lets the reveal finish.
  void EndLevelWithStars(uint32_t stars) {
    world->m_nStarCount = stars;
    world->GameOver(true);
    RunResultTo(5000.f);
  }
  // Pulls the slider by `pull` design pixels and lets go.
  void Shoot(float pull) {
    const eng::Vec2 bar = world->m_pPowerBar->GetPosition() + eng::Vec2(10.f * S(), 0.f);
    Down(bar);
    Move(bar - eng::Vec2(0.f, pull * S()));
    Frames(1);
    Up(bar);
  }
};

TEST_F(PanelTest, PauseFreezesTheCountdownAndContinueKeepsIt) {
  StartLevel(2);  // a time level
  ASSERT_TRUE(IsTimeMode(world->m_eGameMode));
  Frames(kFramesPerSecond);
  TapItem(world->m_pPauseButton);
  EXPECT_TRUE(eng::Director::Instance().IsPaused());
  EXPECT_TRUE(Shown(world->m_pPauseLayer));
  EXPECT_TRUE(Shown(world->m_pDimmer));
  EXPECT_FALSE(Shown(world->m_pTopMenu)) << "the in-game buttons hide";
  const float left = world->m_fTimeLeft;
  Frames(3 * kFramesPerSecond);
  EXPECT_EQ(world->m_fTimeLeft, left);
  TapItem(world->m_pPauseMenu->GetChildren()[0]);  // continue
  EXPECT_FALSE(eng::Director::Instance().IsPaused());
  EXPECT_FALSE(Shown(world->m_pPauseLayer));
  EXPECT_TRUE(Shown(world->m_pTopMenu));
  EXPECT_EQ(world->m_fTimeLeft, left);
  EXPECT_GE(world->m_fResultClock, 5000.f) << "a hidden result runs no reveal";
  Frames(kFramesPerSecond);
  EXPECT_NEAR(world->m_fTimeLeft, left - 1.f, 0.05f);
}

TEST_F(PanelTest, PauseReplaySpendsALifeAndRestartsAtOnce) {
  StartLevel(0);
  Frames(10);
  const uint32_t lives = Lives();
  ASSERT_GT(lives, 0u);
  TapItem(world->m_pPauseButton);
  TapItem(world->m_pPauseReplay);
  EXPECT_FALSE(eng::Director::Instance().IsPaused());
  EXPECT_EQ(Lives(), lives - 1);
  EXPECT_TRUE(world->m_bPlaying);
  EXPECT_EQ(world->m_nLevel, 0u);
  EXPECT_FALSE(Shown(world->m_pPauseLayer));
  EXPECT_FALSE(Shown(world->m_pResultLayer));
  EXPECT_TRUE(world->IsVisible());
}

TEST_F(PanelTest, PauseMenuAndPauseWithoutALevelGoBackToTheStageScreens) {
  StartLevel(0);
  TapItem(world->m_pPauseButton);
  TapItem(world->m_pPauseMenu->GetChildren()[2]);  // menu
  EXPECT_FALSE(eng::Director::Instance().IsPaused());
  EXPECT_FALSE(world->m_bPlaying);
  EXPECT_TRUE(StageScreensShown());

  // A level index without a configuration row shows the buttons but never starts.
  StartLevel(950);
  ASSERT_FALSE(world->m_bPlaying);
  ASSERT_TRUE(world->IsVisible());
  TapItem(world->m_pPauseButton);
  EXPECT_FALSE(eng::Director::Instance().IsPaused());
  EXPECT_TRUE(StageScreensShown());
}

TEST_F(PanelTest, RewardLevelsOfferNoReplay) {
  StartLevel(0);
  TapItem(world->m_pPauseButton);
  EXPECT_TRUE(Shown(world->m_pPauseReplay));
  TapItem(world->m_pPauseMenu->GetChildren()[0]);

  StartLevel(4);  // a reward level
  ASSERT_TRUE(IsRewardMode(world->m_eGameMode));
  TapItem(world->m_pPauseButton);
  EXPECT_FALSE(Shown(world->m_pPauseReplay));
  const uint32_t lives = Lives();
  world->CallbackPauseRestartLevel(nullptr);  // even a direct call changes nothing
  EXPECT_EQ(Lives(), lives);
  EXPECT_TRUE(eng::Director::Instance().IsPaused());
  TapItem(world->m_pPauseMenu->GetChildren()[0]);

  // Its result: the GET panel with the HUD's counters, next in the middle.
  world->m_pLifeLabel->SetString("x2");
  world->m_pMoneyLabel->SetString("x40");
  EndLevelWithStars(0);
  EXPECT_TRUE(Shown(world->m_pGetPanel));
  EXPECT_FALSE(Shown(world->m_pRowsPanel));
  EXPECT_EQ(world->m_pGetLifeLabel->GetString(), "x2");
  EXPECT_EQ(world->m_pGetMoneyLabel->GetString(), "x40");
  for (eng::Sprite* star : world->m_pResultStarFrames) EXPECT_FALSE(Shown(star));
  EXPECT_FALSE(Shown(world->m_pReplayButton));
  ASSERT_TRUE(Shown(world->m_pNextButton));
  EXPECT_EQ(world->m_pNextButton->GetPosition(), Centre() + eng::Vec2(0.f, -85.f * S()));
}

// A real win: the white ball runs over two star items and sends the only
// coloured ball straight into the top middle pocket.
TEST_F(PanelTest, WinWithTwoStarsRevealsRowsStarsAndNextInTime) {
  StartLevel(0);
  Arrange({{PHYSICS_WHITE_BALL, {481.f, 300.f}},
           {PHYSICS_STAR, {481.f, 340.f}},
           {PHYSICS_STAR, {481.f, 375.f}},
           {PHYSICS_BALL_1, {481.f, 440.f}}});
  AimAt({481.f, 1000.f});
  Frames(kFramesPerSecond + 1);
  Shoot(120.f);
  int frames = 0;
  for (; frames < 10 * kFramesPerSecond && world->m_bPlaying; ++frames) Frames(1);
  ASSERT_FALSE(world->m_bPlaying) << "the shot should clear the table";
  ASSERT_EQ(world->m_nStarCount, 2u);
  ASSERT_TRUE(Shown(world->m_pResultLayer));
  const float shownAt = world->m_fResultClock;
  EXPECT_LT(shownAt, 20.f) << "the reveal starts with the result";

  // Rows fade in one after another, half a second apart.
  EXPECT_EQ(world->m_pRowCaptions[4]->GetOpacity(), 0);
  RunResultTo(1000.f);
  EXPECT_EQ(world->m_pRowCaptions[0]->GetOpacity(), 255);
  EXPECT_EQ(world->m_pRowValues[1]->GetOpacity(), 255);
  EXPECT_LT(world->m_pRowCaptions[2]->GetOpacity(), 255);
  RunResultTo(2550.f);
  EXPECT_EQ(world->m_pRowCaptions[4]->GetOpacity(), 255);
  EXPECT_EQ(world->m_pRowValues[4]->GetOpacity(), 255);

  const _stLevelCfg& row = *game->Data().GetLevelCfg(1);
  EXPECT_EQ(Row(0), "$" + std::to_string(row.winCoins[2]));
  EXPECT_EQ(Row(1), "100.0%($" + std::to_string(row.accuracyCoins100) + ")");
  EXPECT_EQ(Row(2), "$" + std::to_string(world->m_nComboBonus));
  EXPECT_EQ(Row(3), "$0");
  EXPECT_EQ(Row(4), "$" + std::to_string(row.winCoins[2] + row.accuracyCoins100 + world->m_nComboBonus));

  // Stars 1 and 2 drop in at 3.5 s and 4 s, each with its sound; no third.
  const int sounds = CountEffect("Rez/media/ResultStar.ogg");
  EXPECT_EQ(sounds, 0);
  RunResultTo(3450.f);
  EXPECT_EQ(world->m_pResultStars[0]->GetOpacity(), 0);
  EXPECT_EQ(CountEffect("Rez/media/ResultStar.ogg"), 0);
  RunResultTo(3550.f);
  EXPECT_EQ(CountEffect("Rez/media/ResultStar.ogg"), 1);
  RunResultTo(3800.f);
  EXPECT_EQ(world->m_pResultStars[0]->GetOpacity(), 255);
  EXPECT_FLOAT_EQ(world->m_pResultStars[0]->GetScale(), gViewRate);
  EXPECT_EQ(world->m_pResultStars[1]->GetOpacity(), 0);
  RunResultTo(4050.f);
  EXPECT_EQ(CountEffect("Rez/media/ResultStar.ogg"), 2);
  EXPECT_FALSE(Shown(world->m_pResultStars[2]));
  EXPECT_TRUE(Shown(world->m_pResultStarFrames[2]));

  // Before 5 s only the share picture can be pressed, and it does nothing.
  EXPECT_FALSE(Shown(world->m_pNextButton));
  const uint32_t lives = Lives();
  TapItem(world->m_pShareImage);
  EXPECT_EQ(Lives(), lives);
  EXPECT_FALSE(world->m_bPlaying);
  RunResultTo(4980.f);
  EXPECT_FALSE(Shown(world->m_pNextButton));
  RunResultTo(5000.f);
  EXPECT_FALSE(Shown(world->m_pShareImage));
  EXPECT_TRUE(Shown(world->m_pNextButton));
  EXPECT_EQ(world->m_pNextButton->GetPosition(), Centre() + eng::Vec2(135.f * S(), -85.f * S()));
  EXPECT_TRUE(Shown(world->m_pReplayButton));
  EXPECT_TRUE(Shown(world->m_pMenuButton));
  EXPECT_FALSE(Shown(world->m_pUpgradeButton));
  EXPECT_EQ(CountEffect("Rez/media/ResultStar.ogg"), 2);
  Frames(kFramesPerSecond / 2 + 2);
  EXPECT_EQ(world->m_pNextButton->GetOpacity(), 255);
  EXPECT_EQ(world->m_pMenuButton->GetOpacity(), 255);
  EXPECT_EQ(world->m_pFollowButton->GetOpacity(), 255);

  // Next: level 2 starts and costs a life.
  TapItem(world->m_pNextButton);
  EXPECT_EQ(world->m_nLevel, 1u);
  EXPECT_TRUE(world->m_bPlaying);
  EXPECT_EQ(Lives(), lives - 1);
  EXPECT_FALSE(Shown(world->m_pResultLayer));
  EXPECT_FALSE(Shown(world->m_pDimmer));
}

TEST_F(PanelTest, TimeLossShowsZeroRowsAndThePulsingUpgradeButton) {
  StartLevel(kShortTimeLevel);
  ASSERT_TRUE(world->m_bPlaying);
  for (int i = 0; i < 5 * kFramesPerSecond && world->m_bPlaying; ++i) Frames(1);
  ASSERT_FALSE(world->m_bPlaying) << "the 2 s ran out";
  EXPECT_EQ(CountEffect("Rez/media/GameOver.ogg"), 1);
  for (int i : {0, 2, 3, 4}) EXPECT_EQ(Row(i), "$0") << "row " << i;
  EXPECT_EQ(Row(1), "0.0%(+$0)") << "no shot taken";
  for (eng::Sprite* star : world->m_pResultStars) EXPECT_FALSE(Shown(star));
  EXPECT_FALSE(Shown(world->m_pUpgradeButton));
  RunResultTo(5000.f);
  EXPECT_TRUE(Shown(world->m_pReplayButton));
  EXPECT_TRUE(Shown(world->m_pMenuButton));
  EXPECT_FALSE(Shown(world->m_pNextButton));
  ASSERT_TRUE(Shown(world->m_pUpgradeButton));
  Frames(kFramesPerSecond / 2 + 2);
  EXPECT_EQ(world->m_pUpgradeButton->GetOpacity(), 255) << "it has faded in while it pulses";
  EXPECT_EQ(world->m_pReplayButton->GetOpacity(), 255);
  EXPECT_LT(world->m_pUpgradeButton->GetScale(), gViewRate) << "it pulses";
  EXPECT_LT(world->m_pFollowButton->GetScale(), gViewRate);

  // The upgrade button leaves the table for the cue screen, spending nothing.
  const uint32_t lives = Lives();
  TapItem(world->m_pUpgradeButton);
  EXPECT_EQ(Lives(), lives);
  EXPECT_FALSE(Shown(world->m_pResultLayer));
  eng::Node* upgrade = game->Gui().GetScreen(SCREEN_UPGRADE);
  if (upgrade) {
    EXPECT_TRUE(upgrade->IsVisible());
  }
}

TEST_F(PanelTest, ReplayRestartsWithALifeAndLeavesWithoutOne) {
  StartLevel(0);
  world->GameOver(false);
  RunResultTo(5000.f);
  const uint32_t lives = Lives();
  ASSERT_GT(lives, 0u);
  TapItem(world->m_pReplayButton);
  EXPECT_EQ(Lives(), lives - 1);
  EXPECT_TRUE(world->m_bPlaying);
  EXPECT_EQ(world->m_nLevel, 0u);

  world->GameOver(false);
  RunResultTo(5000.f);
  SetLives(0);
  TapItem(world->m_pReplayButton);
  EXPECT_EQ(Lives(), 0u);
  EXPECT_FALSE(world->m_bPlaying);
  EXPECT_TRUE(StageScreensShown());
}

TEST_F(PanelTest, NextPassesOverAnAlreadyPlayedRewardLevelOnce) {
  struct Case {
    const char* name;
    uint32_t from;
    std::vector<uint32_t> played;  // reward levels with a result
    uint32_t expected;
  } cases[] = {
      {"10 played: 9 goes on to 11", 9, {10}, 11},
      {"10 not played: 9 goes on to 10", 9, {}, 10},
      {"11 and 12 played: 10 skips only 11", 10, {11, 12}, 12},
  };
  for (const Case& c : cases) {
    for (uint32_t level : kRewardLevels) game->Data().SaveLevelStar(level, -1);
    for (uint32_t level : c.played) game->Data().SaveLevelStar(level, 0);
    StartLevel(c.from);
    EndLevelWithStars(1);
    const uint32_t lives = Lives();
    TapItem(world->m_pNextButton);
    EXPECT_EQ(world->m_nLevel, c.expected) << c.name;
    EXPECT_EQ(Lives(), lives - 1) << c.name;
  }
}

TEST_F(PanelTest, NextWithoutALifeGoesBackToTheStageScreens) {
  StartLevel(0);
  EndLevelWithStars(1);
  SetLives(0);
  TapItem(world->m_pNextButton);
  EXPECT_EQ(world->m_nLevel, 0u);
  EXPECT_TRUE(StageScreensShown());
}

// After the last level of the stage select there is nothing to go on to:
// NEXT leads to the stage select, on its last page, and spends no life
// (it used to open an empty table labelled "301" for a life).
TEST_F(PanelTest, NextAfterTheLastLevelLeadsToTheLastStagePageForFree) {
  for (uint32_t level : {kLastLevel, kLastProfileLevel}) {
    for (uint32_t i = 0; i <= kLastLevel; ++i) game->Data().SaveLevelStar(i, 3);
    StartLevel(level);
    EndLevelWithStars(3);
    ASSERT_TRUE(Shown(world->m_pNextButton)) << "level " << level << ": NEXT offers the way back";
    const uint32_t lives = Lives();
    TapItem(world->m_pNextButton);
    EXPECT_EQ(Lives(), lives) << "level " << level << ": no life spent";
    EXPECT_EQ(world->m_nLevel, level) << "level " << level << ": no level started";
    EXPECT_TRUE(StageScreensShown()) << "level " << level;
    auto* stage = static_cast<CGuiStageLayer*>(game->Gui().GetScreen(SCREEN_STAGE));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->GetPage(), CGuiStageLayer::kPageCount - 1) << "level " << level << ": the last page";
  }
}

TEST_F(PanelTest, ResultButtonsCallTheHostAndEveryPressClicks) {
  StartLevel(0);
  world->GameOver(false);
  EXPECT_TRUE(Shown(world->m_pVideoButton)) << "a host without an answer has a video ready";
  RunResultTo(5000.f);
  const int clicks = CountEffect("Rez/media/Click.ogg");
  TapItem(world->m_pFollowButton);
  TapItem(world->m_pVideoButton);
  EXPECT_EQ(CountEffect("Rez/media/Click.ogg"), clicks + 2);
  EXPECT_EQ(game->host.CallsTo("OpenSNSUrl").size(), 1u) << "the game's social page";
  EXPECT_EQ(game->host.CallsTo("ShowVideoAD").size(), 1u);
  EXPECT_TRUE(Shown(world->m_pResultLayer)) << "neither leaves the result";
}

}  // namespace
}  // namespace aim_test
