// The first chapter played as a player plays it: from the main menu through
// the stage select onto the table, every shot aimed by dragging around the
// white ball and struck by pulling the power slider, the result panel read
// and the next level started from its button.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backends/null/null_renderer.h"
#include "gui/gui_stage_layer.h"
#include "playtest/table_player.h"

namespace playtest {
namespace {

class Chapter1 : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drawn every frame as on a device: the aim guide, which the follow and
    // draw of the strike point depend on, is worked out while drawing.
    game.runner.SetRenderer(&renderer);
    ASSERT_NO_FATAL_FAILURE(game.LaunchAndLoad());
    // The moving pocket items draw from this generator; a fixed seed makes
    // every run the same.
    srand48(20240601);
  }

  _stUserData& User() { return game.Data().GetUserData(); }

  void TapButton(const char* frame) {
    eng::MenuItemImage* button = FindShownButton(frame);
    ASSERT_NE(button, nullptr) << "no shown button " << frame;
    game.runner.Tap(MiddleOf(button));
    game.runner.StepFrames(1);
  }

  // Plays the turns of `level` (index) until it ends: the script first, then
  // the player's own choice of the easiest pot.
  void PlayLevel(uint32_t level, const std::vector<Shot>& script, int extraTurns, std::string& log) {
    TablePlayer player(game);
    ASSERT_TRUE(player.WaitForTurn()) << "the cue never came";
    size_t next = 0;
    for (int turn = 0; turn < 40 && player.Playing(); ++turn) {
      if (player.Verbose()) std::printf("  level %u turn %d: %s\n", level + 1, turn + 1, player.Describe().c_str());
      if (next < script.size()) {
        ASSERT_TRUE(player.Play(script[next++], &log)) << log;
      } else if (extraTurns-- > 0) {
        ASSERT_TRUE(player.Play(Auto(), &log)) << log;
      } else {
        break;
      }
      const size_t pocketedBefore = player.World().m_vPocketBalls.size();
      const bool fouled = [&] {
        for (int i = 0; i < 20 * kSecond && player.Playing() && !player.Ready(); ++i) {
          if (player.World().m_bFoul) return true;
          game.runner.StepFrames(1);
        }
        return player.World().m_bFoul;
      }();
      ASSERT_TRUE(player.WaitForTurn()) << "the balls never came to rest\n" << log;
      if (player.Verbose()) {
        std::printf("    %s pocketed:", fouled ? "FOUL" : "clean");
        const auto& pocketed = player.World().m_vPocketBalls;
        for (size_t i = pocketedBefore; i < pocketed.size(); ++i) std::printf(" %d", static_cast<int>(pocketed[i].kind) + 1);
        std::printf("\n");
      }
    }
  }

  GameHarness game;
  eng::NullRenderer renderer{eng::Size(960.f, 640.f)};
};

TEST_F(Chapter1, Explore) {
  const char* which = std::getenv("PLAYTEST_LEVEL");
  const uint32_t level = which ? static_cast<uint32_t>(std::atoi(which)) : 0;
  for (uint32_t i = 0; i < level; ++i) User().levelStars[i] = 1;
  User().dayRewardTime = gMain->GetNetworkTime();
  TapButton("Login_Btn_Play.png");
  game.runner.StepFrames(2 * kSecond);
  CGuiStageLayer* stage = game.Gui().GetStageLayer();
  ASSERT_NE(stage, nullptr);
  game.runner.Tap(MiddleOf(stage->GetLevelButton(static_cast<int>(level % 10))));
  game.runner.StepFrames(3 * kSecond);
  std::string log;
  PlayLevel(level, {}, 20, log);
  TablePlayer player(game);
  int shown = 0;
  for (eng::Sprite* star : player.World().m_pResultStars) shown += star && star->IsVisible() ? 1 : 0;
  std::printf("%s\nplaying %d stars %u shots %u result stars %d saved %d\n", log.c_str(), player.Playing() ? 1 : 0,
              player.World().m_nStarCount, player.World().m_nShotCount, shown, User().levelStars[level]);
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {
// Opening shots of a level: aims around the first ball and several pulls.
TEST_F(Chapter1, SweepOpening) {
  const char* which = std::getenv("PLAYTEST_LEVEL");
  if (!which) GTEST_SKIP();
  const uint32_t level = static_cast<uint32_t>(std::atoi(which));
  TablePlayer player(game);
  for (float share : {0.3f, 0.5f, 0.7f, 1.0f}) {
    std::printf("pull %.1f:", share);
    for (float off = -6.f; off <= 6.01f; off += 1.f) {
      CGuiWorldLayer& w = player.World();
      if (w.m_bPlaying) w.GameOver(false);
      w.ShowResult(false, false, 0);
      w.EndGame();
      game.Gui().StartGame(level);
      ASSERT_TRUE(player.WaitForTurn());
      const eng::Vec2 white = *player.Find(PHYSICS_WHITE_BALL);
      const eng::Vec2 first = *player.Find(w.m_eTargetBall);
      player.AimAt(AngleOf(first - white) + off);
      player.PullAndRelease(share);
      bool bomb = false;
      for (int i = 0; i < 20 * kSecond && player.Playing() && !player.Ready(); ++i) {
        bomb = bomb || w.m_fBombTime != 0.f;
        game.runner.StepFrames(1);
      }
      std::printf(" %+.0f:%s%u", off, bomb ? "B" : (w.m_bFoul ? "F" : ""), w.m_nShotPocketCount);
    }
    std::printf("\n");
  }
}
}  // namespace
}  // namespace playtest
