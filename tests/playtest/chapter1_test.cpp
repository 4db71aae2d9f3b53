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
// PLAYTEST_OPEN and PLAYTEST_SPIN try other openings (OpeningOf). The
// targets write_playtest_scripts and chapter1_win_rates (chapter1_tools.cpp)
// write tests/playtest/scripts again and measure how hard each level is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "playtest/chapter1.h"

namespace playtest {
namespace {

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

// ---- Launcher scripts (written by write_playtest_scripts, played back here) ----

// Every script in tests/playtest/scripts, played by the launcher itself on
// the fake clock: it must end on a won level's result panel.
TEST(LauncherScripts, EveryScriptEndsOnAWonResult) {
  namespace fs = std::filesystem;
  const fs::path launcher = fs::path(POCKET_BUILD_DIR) / "apps/desktop/pocket-order";
  ASSERT_TRUE(fs::exists(launcher)) << "no launcher at " << launcher << " (playtest_tests builds it)";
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
                      << " cmake --build build --target write_playtest_scripts)";
    ++played;
    std::error_code ignored;
    fs::remove_all(work, ignored);
  }
  EXPECT_GE(played, 11) << "the scripts are missing from " << scripts;
}

}  // namespace
}  // namespace playtest
