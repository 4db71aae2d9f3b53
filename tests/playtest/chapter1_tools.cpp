// Two runs of the first chapter made by hand, not by ctest: each is a
// target that builds playtest_tools and runs one of them.
//   cmake --build build --target write_playtest_scripts
//       LauncherScripts.Write: writes tests/playtest/scripts again (after a
//       change to the table or a layout makes EveryScriptEndsOnAWonResult
//       fail); PLAYTEST_SCRIPTS=DIR writes them elsewhere.
//   cmake --build build --target chapter1_win_rates
//       Chapter1.WinRatesOfAnUnsteadyPlayer: how hard each level is for a
//       less exact player (PLAYTEST_NOISE, PLAYTEST_THINK, PLAYTEST_RUNS,
//       PLAYTEST_LEVEL, PLAYTEST_PACKAGE below).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "playtest/chapter1.h"

namespace playtest {
namespace {

// Writes tests/playtest/scripts again: level 1 from the main menu, and
// every level of the chapter from `--level N`, each ending on the result
// panel with a dump and a screenshot. PLAYTEST_SCRIPTS=DIR names where;
// PLAYTEST_LEVELS=N,M,... (1-based) writes those levels' scripts instead,
// to look at how the player fares on any level.
TEST(LauncherScripts, Write) {
  const char* dir = std::getenv("PLAYTEST_SCRIPTS");
  ASSERT_NE(dir, nullptr) << "PLAYTEST_SCRIPTS=DIR";
  std::vector<int> levels;
  if (const char* list = std::getenv("PLAYTEST_LEVELS")) {
    for (const char* p = list; *p;) {
      if (std::atoi(p) > 0) levels.push_back(std::atoi(p) - 1);
      while (*p && *p != ',') ++p;
      if (*p == ',') ++p;
    }
  } else {
    for (int level = -1; level < static_cast<int>(kChapterLevels); ++level) levels.push_back(level);
  }
  for (const int level : levels) {
    // -1: level 1 through the menus on a fresh profile.
    const uint32_t index = level < 0 ? 0u : static_cast<uint32_t>(level);
    CGuiManager::SetStartLevelAfterLoading(level);
    GameHarness game;
    eng::NullRenderer renderer{eng::Size(960.f, 640.f)};
    game.runner.SetRenderer(&renderer);
    game.host.SetNetworkTimeMs(static_cast<uint64_t>(kFakeClock) * 1000u);
    game.Launch();
    srand48(kFakeClock);
    for (int i = 0; i < 60 && !game.Loaded(); ++i) game.runner.StepFrames(1);
    CGuiManager::SetStartLevelAfterLoading(-1);
    ASSERT_TRUE(game.Loaded());
    Fingers fingers(game.runner);
    if (level < 0) {
      fingers.UntilFrame(2 * kSecond);
      auto tap = [&](const char* frame) {
        eng::MenuItemImage* button = FindShownButton(frame);
        ASSERT_NE(button, nullptr) << frame;
        fingers.Tap(MiddleOf(button));
      };
      fingers.Comment("PLAY");
      ASSERT_NO_FATAL_FAILURE(tap("Login_Btn_Play.png"));
      fingers.Frames(2 * kSecond);
      fingers.Comment("the daily reward: GET");
      ASSERT_NO_FATAL_FAILURE(tap("Daily_Btn_Get.png"));
      fingers.Frames(3 * kSecond);
      fingers.Capture("shot", "stage.png");
      fingers.Comment("the level 1 button");
      fingers.Tap(MiddleOf(game.Gui().GetStageLayer()->GetLevelButton(0)));
      fingers.Frames(3 * kSecond);
    }
    CGuiWorldLayer& world = *GameWorld();
    ASSERT_TRUE(world.m_bPlaying);
    TablePlayer player(game, fingers);
    player.SetThinkTime(kSecond / 2);
    ASSERT_TRUE(player.WaitForTurn());
    fingers.Capture("shot", "table.png");
    const std::vector<Shot> script = OpeningOf(index);
    size_t next = 0;
    for (int turn = 0; turn < 40 && player.Playing(); ++turn) {
      fingers.Comment("shot " + std::to_string(turn + 1) + ": " + player.Describe());
      ASSERT_TRUE(player.PlayTurn(next < script.size() ? script[next++] : Auto()));
    }
    fingers.Frames(6 * kSecond);
    EXPECT_TRUE(world.m_pNextButton->IsVisible()) << "level " << index + 1 << " was not won";
    fingers.Capture("dump", "result.txt");
    fingers.Capture("shot", "result.png");
    const std::string name = level < 0 ? "menu_level1.txt" : "level" + std::to_string(index + 1) + ".txt";
    std::ofstream out(std::string(dir) + "/" + name);
    out << "# args: " << (level < 0 ? std::string() : "--level " + std::to_string(index)) << "\n"
        << "# "
        << (level < 0 ? "Level 1 from the main menu on a fresh profile: PLAY, the daily reward, the stage "
                        "select, the level button,"
                      : "Level " + std::to_string(index + 1) + " straight from the loading screen:")
        << "\n# every shot by touches (a drag around the white ball, the wheel, the power slider),\n"
        << "# the result panel at the end (result.txt, result.png in the working folder).\n"
        << "#   pocket-order --headless --fake-clock " << kFakeClock << " --data-dir EMPTY_DIR ARGS --script THIS\n"
        << "# Before each shot: KIND@(X,Y) of every body (0-7 balls 1-8, 8 the white ball, 9 bomb,\n"
        << "# 10 star, 11 life, 12 coins) and the item of each pocket (0 none, 1 closed, 2 foul, 3-5 star,\n"
        << "# life, coins, 6-10 the same moving).\n"
        << fingers.Script();
  }
}

class Chapter1 : public PlaytestBase {};

// Many attempts at every level by a player whose line-up with the guide is
// off by PLAYTEST_NOISE degrees (default 1) and who looks at the table for
// PLAYTEST_THINK seconds (default 0) before each shot; PLAYTEST_RUNS
// attempts each (default 20), PLAYTEST_LEVEL for one level (index). Prints
// the share of wins, the stars and the shots of a win. PLAYTEST_PACKAGE
// plays a package other than the built one (an edited layout).
TEST_F(Chapter1, WinRatesOfAnUnsteadyPlayer) {
  const float noise =
      std::getenv("PLAYTEST_NOISE") ? static_cast<float>(std::atof(std::getenv("PLAYTEST_NOISE"))) : 1.f;
  const int think =
      std::getenv("PLAYTEST_THINK") ? static_cast<int>(std::atof(std::getenv("PLAYTEST_THINK")) * kSecond) : 0;
  const int runs = std::getenv("PLAYTEST_RUNS") ? std::atoi(std::getenv("PLAYTEST_RUNS")) : 20;
  const char* only = std::getenv("PLAYTEST_LEVEL");
  fingers.Frames(2 * kSecond);
  for (uint32_t level = 0; level < kChapterLevels; ++level) {
    if (only && static_cast<uint32_t>(std::atoi(only)) != level) continue;
    int wins = 0, stars = 0, shots = 0, bombs = 0;
    for (int run = 0; run < runs; ++run) {
      CGuiWorldLayer& w = World();
      if (w.m_bPlaying) w.GameOver(false);
      w.ShowResult(false, false, 0);
      w.EndGame();
      srand48(run * 7919 + 13);
      game.Gui().StartGame(level);
      TablePlayer player(game, fingers);
      player.SetUnsteadyHand(noise, 0.1f, static_cast<uint32_t>(run + 1));
      player.SetThinkTime(think);
      ASSERT_TRUE(player.WaitForTurn());
      for (int turn = 0; turn < 40 && player.Playing(); ++turn) {
        if (!player.PlayTurn(Auto())) break;
      }
      if (w.m_stReward.levelCoins > 0) {
        ++wins;
        stars += static_cast<int>(w.m_nStarCount < 3 ? w.m_nStarCount : 3);
        shots += static_cast<int>(w.m_nShotCount);
      } else if (w.m_fBombTime != 0.f) {
        ++bombs;
      }
    }
    std::printf("level %2u: won %2d/%d, %.1f stars and %.1f shots a win; %d lost on a bomb\n", level + 1, wins, runs,
                wins ? static_cast<float>(stars) / static_cast<float>(wins) : 0.f,
                wins ? static_cast<float>(shots) / static_cast<float>(wins) : 0.f, bombs);
  }
}

}  // namespace
}  // namespace playtest
