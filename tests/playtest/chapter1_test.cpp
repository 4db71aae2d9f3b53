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
  void PlayLevel(uint32_t level, const std::vector<Shot>& script, int extraTurns, std::string& log,
                 float aimError = 0.f, uint32_t seed = 0) {
    TablePlayer player(game);
    player.SetUnsteadyHand(aimError, aimError > 0.f ? 0.1f : 0.f, seed);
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
      if (fouled) player.NoteFoul();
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
// Many attempts at every level by a player with an unsteady hand: how
// often each is won, and with how many stars.
TEST_F(Chapter1, Difficulty) {
  const char* noise = std::getenv("PLAYTEST_NOISE");
  if (!noise) GTEST_SKIP();
  const int runs = std::getenv("PLAYTEST_RUNS") ? std::atoi(std::getenv("PLAYTEST_RUNS")) : 10;
  const char* only = std::getenv("PLAYTEST_LEVEL");
  TablePlayer player(game);
  game.runner.StepFrames(2 * kSecond);
  for (uint32_t level = 0; level < 10; ++level) {
    if (only && static_cast<uint32_t>(std::atoi(only)) != level) continue;
    int wins = 0, stars = 0, shots = 0;
    std::string losses;
    for (int run = 0; run < runs; ++run) {
      CGuiWorldLayer& w = player.World();
      if (w.m_bPlaying) w.GameOver(false);
      w.ShowResult(false, false, 0);
      w.EndGame();
      srand48(run * 7919 + 13);
      game.Gui().StartGame(level);
      std::string log;
      PlayLevel(level, {}, 30, log, static_cast<float>(std::atof(noise)), static_cast<uint32_t>(run + 1));
      game.runner.StepFrames(kSecond);
      const bool won = game.Data().GetLevelStar(level) > 0 || (IsRewardMode(w.m_eGameMode) && w.m_nShotCount > 0 &&
                                                                 CGuiWorldLayer::s_nWinCount > 0 && !w.m_bFoul);
      const uint32_t got = w.m_nStarCount < 3 ? w.m_nStarCount : 3;
      if (w.m_stReward.levelCoins > 0) {
        ++wins;
        stars += static_cast<int>(got);
        shots += static_cast<int>(w.m_nShotCount);
      } else {
        char why[64];
        std::snprintf(why, sizeof why, " [%s cues %u time %.0f]", w.m_fBombTime != 0.f ? "bomb" : "out", w.m_nCueLeft,
                      w.m_fTimeLeft);
        losses += why;
      }
      (void)won;
    }
    std::printf("level %2u: won %d/%d, stars %.1f, shots %.1f per win;%s\n", level + 1, wins, runs,
                wins ? static_cast<float>(stars) / static_cast<float>(wins) : 0.f,
                wins ? static_cast<float>(shots) / static_cast<float>(wins) : 0.f, losses.c_str());
  }
}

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

namespace playtest {
namespace {
// How far a pull rolls the balls: the white alone, and an object ball hit
// full from 200 px.
TEST_F(Chapter1, CalibratePace) {
  if (!std::getenv("PLAYTEST_CALIBRATE")) GTEST_SKIP();
  TablePlayer player(game);
  game.runner.StepFrames(2 * kSecond);
  game.Gui().StartGame(0);
  ASSERT_TRUE(player.WaitForTurn());
  CGuiWorldLayer& w = player.World();
  for (bool object : {false, true}) {
    for (float share : {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f}) {
      w.ClearAllBall();
      w.m_pCue->SetVisible(false);
      auto add = [&](_ePhysicsType kind, float x) {
        CBodySprite* b = w.MakeCircleBody(kind, b2_dynamicBody, b2Vec2(x / 32.f, 287.f / 32.f), 22.f, false);
        w.m_vBodySprites.push_back(b);
        if (kind == PHYSICS_WHITE_BALL) w.m_pWhiteBall = b;
      };
      add(PHYSICS_WHITE_BALL, 70.f);
      {
        CBodySprite* b = w.MakeCircleBody(PHYSICS_BALL_8, b2_dynamicBody, b2Vec2(800.f / 32.f, 450.f / 32.f), 22.f, false);
        w.m_vBodySprites.push_back(b);
      }
      if (object) add(PHYSICS_BALL_1, 270.f);
      w.m_eTargetBall = PHYSICS_BALL_1;
      w.m_bPlaying = true;
      w.m_nCueLeft = 50;
      w.ShowCue(false);
      ASSERT_TRUE(player.WaitForTurn());
      player.AimAt(0.f);
      player.PullAndRelease(share);

      float maxX[2] = {0.f, 0.f};
      for (int i = 0; i < 30 * kSecond && !player.Ready(); ++i) {
        game.runner.StepFrames(1);
        for (const TableBall& b : player.Balls()) {
          if (b.kind == PHYSICS_WHITE_BALL) maxX[0] = std::max(maxX[0], b.p.x);
          if (b.kind == PHYSICS_BALL_1) maxX[1] = std::max(maxX[1], b.p.x);
        }
      }
      const float v = share * player.Reach() * 700.f / w.m_pWhiteBall->m_pBody->GetMass();
      float after = 0.f;
      TablePlayer::RollDistance(v, &after, 178.f);
      std::printf("%s share %.1f: speed %.1f m/s, white to %.0f, object to %.0f; model white %.0f object %.0f\n",
                  object ? "object" : "alone", share, v, maxX[0], maxX[1], 70.f + TablePlayer::RollDistance(v),
                  270.f + TablePlayer::RollDistance(0.9f * after));
    }
  }
}
}  // namespace
}  // namespace playtest
