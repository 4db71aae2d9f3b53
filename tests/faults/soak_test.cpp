// A seeded random-input soak over every screen: the whole game, drawn into
// the null renderer every frame, fed taps on the buttons the scene dump
// shows, random taps and drags, the back key and trips to the background.
// In the sanitizer build (asserts on) any report or failed assert ends the
// run; the suite's segments add up to more than 50,000 frames.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "engine/backends/null/null_renderer.h"
#include "engine/base/ref.h"
#include "engine/core/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "support/game_harness.h"

namespace {

constexpr int kSegmentFrames = 6000;

struct Segment {
  const char* name;
  void (*start)(CGuiManager& gui);  // where the segment begins
  uint32_t seed;
};

const Segment kSegments[] = {
    {"MainMenu", [](CGuiManager&) {}, 1},
    {"StageSelect", [](CGuiManager& gui) { gui.ShowStageLayer(); }, 2},
    {"Upgrade", [](CGuiManager& gui) { gui.ShowUpgradelayer(); }, 3},
    {"ShareReward", [](CGuiManager& gui) { gui.ShowRewardLayer(); }, 4},
    {"VideoOffer", [](CGuiManager& gui) { gui.ShowVideoLayer(); }, 5},
    {"CrossPromotion", [](CGuiManager& gui) { gui.ShowNativeADLayer(); }, 6},
    {"TableLevel1", [](CGuiManager& gui) { gui.StartGame(0); }, 7},
    {"TableLevel57", [](CGuiManager& gui) { gui.StartGame(56); }, 8},
    {"TableLevel300", [](CGuiManager& gui) { gui.StartGame(299); }, 9},
};

// Centres of the buttons shown now, from the scene dump.
std::vector<eng::Vec2> ShownButtons() {
  std::vector<eng::Vec2> centres;
  std::istringstream dump(eng::DumpSceneToString(eng::Director::Instance().GetRunningScene()));
  for (std::string line; std::getline(dump, line);) {
    if (line.find(" Button ") == std::string::npos || line.find("shown=1") == std::string::npos) continue;
    size_t at = line.find("center=");
    if (at == std::string::npos) continue;
    float x = 0.f, y = 0.f;
    if (std::sscanf(line.c_str() + at, "center=%f,%f", &x, &y) == 2) centres.push_back({x, y});
  }
  return centres;
}

class Soak : public ::testing::TestWithParam<Segment> {};

TEST_P(Soak, RandomInputForSixThousandFrames) {
  const Segment& segment = GetParam();
  GameHarness game;
  eng::NullRenderer renderer;
  renderer.SetRecording(false);
  game.runner.SetRenderer(&renderer);
  game.LaunchAndLoad();
  // A well-off player, so that levels start and the shops sell.
  game.Data().GetUserData().coins = 50000;
  game.Data().GetUserData().lives = 40;
  segment.start(game.Gui());

  std::mt19937 random(segment.seed);
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  const eng::Size view = eng::Director::Instance().GetViewSize();
  auto anywhere = [&] { return eng::Vec2(uniform(0.f, view.width), uniform(0.f, view.height)); };
  int frames = 0;
  auto step = [&](int count) {
    game.runner.StepFrames(count);
    frames += count;
  };
  int taps = 0, drags = 0, backs = 0, trips = 0;
  while (frames < kSegmentFrames) {
    const int roll = static_cast<int>(random() % 100);
    if (roll < 40) {
      std::vector<eng::Vec2> buttons = ShownButtons();
      eng::Vec2 at = buttons.empty() ? anywhere() : buttons[random() % buttons.size()];
      game.runner.TouchDown(0, at);
      step(1 + static_cast<int>(random() % 3));
      game.runner.TouchUp(0, at);
      ++taps;
    } else if (roll < 55) {
      eng::Vec2 at = anywhere();
      game.runner.TouchDown(0, at);
      step(1);
      game.runner.TouchUp(0, at);
      ++taps;
    } else if (roll < 80) {
      // A drag: aiming, the wheel, the power bar, a scroll.
      eng::Vec2 at = anywhere();
      game.runner.TouchDown(0, at);
      const int moves = 2 + static_cast<int>(random() % 20);
      for (int i = 0; i < moves; ++i) {
        at = eng::Vec2(at.x + uniform(-60.f, 60.f), at.y + uniform(-60.f, 60.f));
        game.runner.TouchMove(0, at);
        step(1);
      }
      if (random() % 8 == 0) {
        game.runner.TouchDown(1, anywhere());  // a second finger
        step(1);
        game.runner.TouchUp(1, anywhere());
      }
      game.runner.TouchUp(0, at);
      ++drags;
    } else if (roll < 86) {
      game.runner.Back();
      ++backs;
    } else if (roll < 89) {
      game.runner.EnterBackground();
      step(1 + static_cast<int>(random() % 30));
      game.runner.EnterForeground();
      ++trips;
    }
    step(1 + static_cast<int>(random() % 40));
  }
  EXPECT_GE(frames, kSegmentFrames);
  std::cout << segment.name << ": " << frames << " frames, " << taps << " taps, " << drags << " drags, " << backs
            << " backs, " << trips << " trips to the background\n";

  // Still a working game: back to the menu, which answers its buttons.
  game.Gui().BackMenu();
  step(30);
  EXPECT_FALSE(ShownButtons().empty()) << "no button is shown after the soak";
}

INSTANTIATE_TEST_SUITE_P(Screens, Soak, ::testing::ValuesIn(kSegments),
                         [](const ::testing::TestParamInfo<Segment>& info) { return info.param.name; });

}  // namespace
