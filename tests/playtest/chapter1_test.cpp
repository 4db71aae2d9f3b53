// The first chapter played as a player plays it: from the main menu through
// the stage select onto the table, every shot aimed by dragging around the
// white ball (and the wheel), struck by pulling the power slider, the
// result panel read and the next level started from its button.
//
// The shots are the player's own judgement of the live table (see
// table_player.h): the easiest clean pot, a desk item still wanted, a
// glancing hit to open a cluster. A level's script only says how to open
// where the judgement alone would not win it, or where the level asks for
// a strike point.
//
// By hand: PLAYTEST_VERBOSE=1 prints every turn and the pots considered;
// PLAYTEST_OPEN and PLAYTEST_SPIN try other openings (OpeningOf);
// LauncherScripts.DISABLED_Write writes tests/playtest/scripts again and
// Chapter1.DISABLED_WinRatesOfAnUnsteadyPlayer measures how hard each level
// is (run them with --gtest_also_run_disabled_tests).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backends/null/null_renderer.h"
#include "engine/files/file_utils.h"
#include "gui/gui_stage_layer.h"
#include "playtest/fingers.h"
#include "playtest/table_player.h"

namespace playtest {
namespace {

constexpr uint32_t kChapterLevels = 10;

// How each level of the chapter is opened; after the script the player
// goes on by judgement.
std::vector<Shot> OpeningOf(uint32_t level) {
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
void SeedLevel(uint32_t level) { srand48(1000 + static_cast<long>(level)); }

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
  CGuiWorldLayer& World() { return *game.Gui().GetWorld(); }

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

// ---- Each level on its own, as a player who has passed the ones before ----

class ChapterLevel : public PlaytestBase, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ChapterLevel, WonByTouchesFromTheStageSelect) {
  const uint32_t level = GetParam();
  for (uint32_t i = 0; i < level; ++i) User().levelStars[i] = 1;
  ASSERT_NO_FATAL_FAILURE(OpenLevelFromMenu(level));
  const int32_t coins = User().coins;
  const std::string log = PlayLevel(level);
  ExpectWon(level, coins, log);
}

INSTANTIATE_TEST_SUITE_P(Chapter1, ChapterLevel, ::testing::Range(0u, kChapterLevels),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "Level" + std::to_string(info.param + 1);
                         });

// ---- The whole chapter in one sitting ----

class Chapter1 : public PlaytestBase {};

// A fresh profile: level 1 from the menu, then every next level from the
// result panel's button, waiting for a life whenever none is left, up to
// the first level of the second chapter.
TEST_F(Chapter1, PlayedThroughFromTheMenuWithTheNextButton) {
  ASSERT_NO_FATAL_FAILURE(OpenLevelFromMenu(0));
  for (uint32_t level = 0; level < kChapterLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    const int32_t coins = User().coins;
    const std::string log = PlayLevel(level);
    ASSERT_NO_FATAL_FAILURE(ExpectWon(level, coins, log));
    if (std::getenv("PLAYTEST_VERBOSE")) {
      std::printf("after level %u: %d lives, %d coins\n", level + 1, User().lives, User().coins);
    }
    if (User().lives == 0) {
      // No life to start the next level with: the player comes back later.
      const uint64_t later = game.host.GetMachineTimeMs() + 301u * 1000u;
      game.host.SetMachineTimeMs(later);
      fingers.Frames(2);
      ASSERT_GT(User().lives, 0) << "no life came back after five minutes";
    }
    const int32_t lives = User().lives;
    SeedLevel(level + 1);
    fingers.Tap(MiddleOf(World().m_pNextButton));
    fingers.Frames(kSecond);
    ASSERT_TRUE(World().m_bPlaying) << "next did not start level " << level + 2;
    EXPECT_EQ(World().m_nLevel, level + 1);
    EXPECT_EQ(User().lives, lives - 1) << "starting a level spends a life";
    EXPECT_FALSE(World().m_pResultLayer->IsVisible());
  }
  for (uint32_t level = 0; level < kChapterLevels; ++level) {
    EXPECT_GE(game.Data().GetLevelStar(level), IsRewardMode(game.Data().GetLevelGameMode(level)) ? 0 : 1)
        << "level " << level + 1;
  }
}

// ---- Launcher scripts (written by hand, played back in the tests) ----

// The launcher's fake clock starts here; a run on it seeds the moving
// pocket items from it.
constexpr long kFakeClock = 1700000000;

// Writes tests/playtest/scripts again: level 1 from the main menu, and
// every level of the chapter from `--level N`, each ending on the result
// panel with a dump and a screenshot. PLAYTEST_SCRIPTS=DIR names where;
// PLAYTEST_LEVELS=N,M,... (1-based) writes those levels' scripts instead,
// to look at how the player fares on any level.
TEST(LauncherScripts, DISABLED_Write) {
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
    CGuiWorldLayer& world = *game.Gui().GetWorld();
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

// Every script in tests/playtest/scripts, played by the launcher itself on
// the fake clock: it must end on a won level's result panel.
TEST(LauncherScripts, EveryScriptEndsOnAWonResult) {
  namespace fs = std::filesystem;
  const fs::path launcher = fs::path(POCKET_BUILD_DIR) / "apps/desktop/pocket-order";
  if (!fs::exists(launcher)) GTEST_SKIP() << "the launcher has not been built";
  const fs::path scripts = fs::path(POCKET_SOURCE_DIR) / "tests/playtest/scripts";
  int played = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(scripts)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path());
    std::string first;
    std::getline(in, first);
    const std::string args = first.rfind("# args:", 0) == 0 ? first.substr(7) : "";
    char pattern[] = "/tmp/pocket-playtest-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    const fs::path work = made;
    fs::create_directories(work / "data");
    const std::string command = "cd '" + work.string() + "' && '" + launcher.string() + "' --headless --fake-clock " +
                                std::to_string(kFakeClock) + " --data-dir data " + args + " --script '" +
                                entry.path().string() + "' > log.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream dump(work / "result.txt");
    bool next = false;
    for (std::string line; std::getline(dump, line);) {
      if (line.find("\"Result_Btn_NextLevels.png\"") != std::string::npos &&
          line.find("shown=1") != std::string::npos) {
        next = true;
      }
    }
    EXPECT_TRUE(next) << entry.path().filename() << ": the run did not end on a won level's result panel"
                      << " (after a change to the table or a layout, write the scripts again:"
                      << " PLAYTEST_SCRIPTS=tests/playtest/scripts playtest_tests --gtest_also_run_disabled_tests"
                      << " --gtest_filter=LauncherScripts.DISABLED_Write)";
    ++played;
    std::error_code ignored;
    fs::remove_all(work, ignored);
  }
  EXPECT_GE(played, 11) << "the scripts are missing from " << scripts;
}

// ---- How hard the chapter is for a less exact player (run by hand) ----

// Many attempts at every level by a player whose line-up with the guide is
// off by PLAYTEST_NOISE degrees (default 1) and who looks at the table for
// PLAYTEST_THINK seconds (default 0) before each shot; PLAYTEST_RUNS
// attempts each (default 20), PLAYTEST_LEVEL for one level (index). Prints
// the share of wins, the stars and the shots of a win. PLAYTEST_PACKAGE
// plays a package other than the built one (an edited layout).
TEST_F(Chapter1, DISABLED_WinRatesOfAnUnsteadyPlayer) {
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
