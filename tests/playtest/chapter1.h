#pragma once
// The first chapter as the playtests play it: the chapter's size, how each
// level is opened, the seed of its moving pocket items, and the fixture that
// launches the game and plays a level by touches. chapter1_test.cpp holds
// the tests; chapter1_tools.cpp the two runs made by hand (the
// write_playtest_scripts and chapter1_win_rates targets).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backends/null/null_renderer.h"
#include "engine/files/file_utils.h"
#include "gui/gui_stage_layer.h"
#include "playtest/fingers.h"
#include "playtest/table_player.h"

namespace playtest {

// The launcher's fake clock starts here; a run on it seeds the moving
// pocket items from it.
constexpr long kFakeClock = 1700000000;

constexpr uint32_t kChapterLevels = 10;

// How each level of the chapter is opened; after the script the player
// goes on by judgement.
inline std::vector<Shot> OpeningOf(uint32_t level) {
  // PLAYTEST_OPEN=LEVEL:SHARE,SIDE tries another glancing break as the
  // opening of level index LEVEL.
  if (const char* open = std::getenv("PLAYTEST_OPEN")) {
    unsigned index = 0;
    float share = 0.f;
    int side = 0;
    if (std::sscanf(open, "%u:%f,%d", &index, &share, &side) == 3 && index == level) return {Break(share, side)};
  }
  // PLAYTEST_SPIN=LEVEL:A,B,... plays the first turns of level index
  // LEVEL by judgement with these strike points.
  if (const char* spins = std::getenv("PLAYTEST_SPIN")) {
    unsigned index = 0;
    int used = 0;
    if (std::sscanf(spins, "%u:%n", &index, &used) == 1 && index == level) {
      std::vector<Shot> out;
      for (const char* p = spins + used; *p;) {
        out.push_back(Auto(std::atoi(p)));
        while (*p && *p != ',') ++p;
        if (*p == ',') ++p;
      }
      return out;
    }
  }
  switch (level) {
    case 3:
      // The follow-and-draw level: the star first, then ball 1 into the
      // bottom-left pocket with draw, which brings the white ball back up
      // the table instead of leaving it under the cushion, and the next
      // ball with draw again.
      return {Auto(), Auto(-1), Auto(-1)};
    case 5:
      // Ball 2 into the bottom middle pocket with follow, which carries the
      // white ball on towards ball 3 instead of leaving it by the bomb.
      return {Auto(), Auto(1)};
    case 9:
      // Eight balls loose in front of the white one: the first ball by
      // judgement, then draw to keep the white ball off the pack and follow
      // to carry it through.
      return {Auto(), Auto(-1), Auto(1)};
    default:
      return {};
  }
}

// The moving pocket items draw from the C library's generator; every level
// starts it from its own seed, whichever way the level is reached.
inline void SeedLevel(uint32_t level) { srand48(1000 + static_cast<long>(level)); }

class PlaytestBase : public ::testing::Test {
 protected:
  PlaytestBase() : fingers(game.runner) {}

  void SetUp() override {
    // Drawn every frame as on a device: the aim guide, which the follow and
    // draw of the strike point depend on, is worked out while drawing.
    game.runner.SetRenderer(&renderer);
    if (const char* package = std::getenv("PLAYTEST_PACKAGE")) eng::FileUtils::Instance().SetPackageRoot(package);
    ASSERT_NO_FATAL_FAILURE(game.LaunchAndLoad());
  }

  _stUserData& User() { return game.Data().GetUserData(); }
  CGuiWorldLayer& World() { return *GameWorld(); }

  void TapButton(const char* frame) {
    eng::MenuItemImage* button = FindShownButton(frame);
    ASSERT_NE(button, nullptr) << "no shown button " << frame;
    fingers.Tap(MiddleOf(button));
  }

  // Main menu -> stage select -> the level's button, by touches. The
  // daily reward is collected on the way when it shows.
  void OpenLevelFromMenu(uint32_t level) {
    fingers.UntilFrame(2 * kSecond);
    ASSERT_NO_FATAL_FAILURE(TapButton("Login_Btn_Play.png"));
    fingers.Frames(2 * kSecond);
    if (FindShownButton("Daily_Btn_Get.png")) {
      ASSERT_NO_FATAL_FAILURE(TapButton("Daily_Btn_Get.png"));
      fingers.Frames(3 * kSecond);
      ASSERT_EQ(FindShownButton("Daily_Btn_Get.png"), nullptr) << "the daily reward did not close";
    }
    CGuiStageLayer* stage = game.Gui().GetStageLayer();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->IsVisible()) << "PLAY did not open the stage select";
    CMenuAnimItem* button = stage->GetLevelButton(static_cast<int>(level % 10));
    ASSERT_NE(button, nullptr);
    SeedLevel(level);
    fingers.Tap(MiddleOf(button));
    fingers.Frames(3 * kSecond);
    ASSERT_TRUE(World().IsVisible()) << "the level button did not open the table";
    ASSERT_TRUE(World().m_bPlaying);
    ASSERT_EQ(World().m_nLevel, level);
  }

  // Plays the level on the table until it ends. Returns the turns' log.
  std::string PlayLevel(uint32_t level) {
    TablePlayer player(game, fingers);
    player.SetThinkTime(kSecond / 2);
    std::string log;
    const std::vector<Shot> script = OpeningOf(level);
    size_t next = 0;
    EXPECT_TRUE(player.WaitForTurn()) << "level " << level + 1 << ": the cue never came";
    for (int turn = 0; turn < 40 && player.Playing(); ++turn) {
      if (player.Verbose()) std::printf("  level %u turn %d: %s\n", level + 1, turn + 1, player.Describe().c_str());
      const Shot shot = next < script.size() ? script[next++] : Auto();
      if (!player.PlayTurn(shot, &log)) {
        ADD_FAILURE() << "level " << level + 1 << ": the turn could not be played\n" << log;
        break;
      }
    }
    return log;
  }

  // After the level has ended: the result panel's reveal runs its five
  // seconds; the win shows, is paid and is saved.
  void ExpectWon(uint32_t level, int32_t coinsBefore, const std::string& log) {
    fingers.Frames(6 * kSecond);
    CGuiWorldLayer& w = World();
    const std::string context =
        "level " + std::to_string(level + 1) + " after " + std::to_string(w.m_nShotCount) + " shots:\n" + log;
    ASSERT_FALSE(w.m_bPlaying) << context;
    EXPECT_TRUE(w.m_pResultLayer->IsVisible()) << "no result panel; " << context;
    EXPECT_GT(User().coins, coinsBefore) << "a win pays its coins; " << context;
    ASSERT_TRUE(w.m_pNextButton->IsVisible()) << "no next-level button; " << context;
    if (IsRewardMode(w.m_eGameMode)) {
      EXPECT_FALSE(w.m_pReplayButton->IsVisible()) << "a reward level is not replayed";
      EXPECT_GE(game.Data().GetLevelStar(level), 0) << context;
    } else {
      EXPECT_TRUE(w.m_pResultStars[0]->IsVisible()) << "at least one star; " << context;
      EXPECT_GE(game.Data().GetLevelStar(level), 1) << context;
    }
  }

  GameHarness game;
  eng::NullRenderer renderer{eng::Size(960.f, 640.f)};
  Fingers fingers;
};

}  // namespace playtest
