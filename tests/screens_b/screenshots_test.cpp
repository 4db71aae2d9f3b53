// The dialogs around the stage select drawn by the offscreen renderer at
// the sizes players have, saved under <build>/screenshots/ for people to
// look at. Each run also checks that every picture and font the dialogs ask
// for is in the package.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/offscreen_host.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/scale9_sprite.h"
#include "engine/draw/sprite.h"
#include "gui/gui_day_reward_layer.h"
#include "gui/gui_native_ad_layer.h"
#include "gui/gui_reward_layer.h"
#include "gui/gui_video_layer.h"
#include "screen_support.h"

namespace {

// What under `root` shows a placeholder or has no font.
void CollectMissing(eng::Node* root, std::vector<std::string>& missing) {
  if (auto* sprite = dynamic_cast<eng::Sprite*>(root); sprite && sprite->IsPlaceholder()) {
    missing.push_back("picture " + sprite->GetSpriteFrameName());
  }
  if (auto* nine = dynamic_cast<eng::Scale9Sprite*>(root);
      nine && (!nine->GetSpriteFrame() || nine->GetSpriteFrame()->IsPlaceholder())) {
    missing.push_back("nine-slice " + nine->GetDescription());
  }
  if (auto* label = dynamic_cast<eng::LabelBMFont*>(root); label && !label->GetFont()) {
    missing.push_back("font " + label->GetFontFile());
  }
  for (eng::Node* child : root->GetChildren()) CollectMissing(child, missing);
}

struct Shot {
  const char* name;
  _eScreen dialog;
  // Brings the dialog up on a loaded game.
  void (*open)(GameHarness& game);
};

const Shot kShots[] = {
    {"day_reward", SCREEN_DAY_REWARD, [](GameHarness& game) { screens::EnterStageFromMenu(game); }},
    {"video_offer", SCREEN_VIDEO,
     [](GameHarness& game) {
       game.Gui().ShowStageLayer();
       game.Gui().ShowVideoLayer();
     }},
    {"share_reward", SCREEN_REWARD, [](GameHarness& game) { game.Gui().ShowRewardLayer(); }},
    {"promotion", SCREEN_NATIVE_AD,
     [](GameHarness& game) {
       game.Gui().ShowStageLayer();
       game.Gui().ShowNativeADLayer();
     }},
};

TEST(Screenshots, DialogsAtEverySize) {
  const eng::Size sizes[] = {{960, 640}, {1920, 1080}, {1280, 720}, {800, 600}};
  const std::string folder = std::string(POCKET_BUILD_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  for (eng::Size size : sizes) {
    const std::string suffix = std::to_string(static_cast<int>(size.width)) + "x" +
                               std::to_string(static_cast<int>(size.height));
    for (const Shot& shot : kShots) {
      SCOPED_TRACE(std::string(shot.name) + " at " + suffix);
      GameHarness game(size);
      // Two days collected, one card taken, so ticks show.
      _stUserData user = _stUserData::NewPlayer();
      user.dayRewardIndex = 2;
      // The daily reward comes up on its own shot only.
      user.dayRewardTime = shot.dialog == SCREEN_DAY_REWARD ? 86400u * 100u : 1700000000u;
      user.shareRewardTaken[1] = 1;
      user.coins = 12850;
      screens::WriteProfile(game, user);
      screens::LaunchAndLoad(game, nullptr);
      shot.open(game);
      game.runner.StepFrames(70);  // entrance and dim done
      // Only the last frame is drawn: software drawing of every frame is slow.
      auto host = eng::OffscreenHost::Create(size, eng::OffscreenHost::Mode::Software);
      ASSERT_NE(host, nullptr);
      game.runner.SetRenderer(&host->GetRenderer());
      game.runner.StepFrames(1);
      eng::Node* dialog = game.Gui().GetScreen(shot.dialog);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(dialog->IsVisible());

      std::vector<std::string> missing;
      CollectMissing(dialog, missing);
      for (const std::string& what : missing) ADD_FAILURE() << "missing " << what;
      const std::string path = folder + "/" + shot.name + "_" + suffix + ".png";
      EXPECT_TRUE(host->SavePng(path)) << path;
      game.runner.SetRenderer(nullptr);
    }
  }
}

}  // namespace
