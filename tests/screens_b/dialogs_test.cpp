// What the three dialogs over the pages share: they drop in from above, the
// dim fades in after them, and while one is up the screen manager reports a
// dialog; any page switch closes them.

#include <functional>

#include "engine/draw/sprite.h"
#include "gui/gui_day_reward_layer.h"
#include "gui/gui_native_ad_layer.h"
#include "gui/gui_video_layer.h"
#include "screen_support.h"

namespace {

// The actions are functions taking the manager, because each case runs in a newly made game and no
// layer pointer could be stored in the table beforehand.
struct DialogCase {
  const char* name;
  _eScreen screen;
  std::function<void(CGuiManager&)> open;
  std::function<eng::Node*(CGuiManager&)> dim;
  bool hidesBanner;
};

TEST(Dialogs, DropInFromAboveThenTheDimFadesInAndAPageSwitchClosesThem) {
  const DialogCase cases[] = {
      {"daily reward", SCREEN_DAY_REWARD, [](CGuiManager& gui) { gui.ShowStageLayer(); },
       [](CGuiManager& gui) -> eng::Node* { return gui.GetDayRewardLayer()->GetDim(); }, false},
      {"video offer", SCREEN_VIDEO, [](CGuiManager& gui) { gui.ShowVideoLayer(); },
       [](CGuiManager& gui) -> eng::Node* { return gui.GetVideoLayer()->GetDim(); }, true},
      {"cross-promotion", SCREEN_NATIVE_AD, [](CGuiManager& gui) { gui.ShowNativeADLayer(); },
       [](CGuiManager& gui) -> eng::Node* { return gui.GetNativeAdLayer()->GetDim(); }, true},
  };
  // The second size shows that the drop distance follows the view rate instead of being a fixed
  // 640.
  for (eng::Size view : {eng::Size{960, 640}, eng::Size{1920, 1080}}) {
    for (const DialogCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(view.width)));
      GameHarness game(view);
      game.LaunchAndLoad();
      CGuiManager& gui = game.Gui();
      gui.ShowStageLayer();
      // Hidden directly, without collecting, so that opening the stage again in the daily reward
      // case still brings it up.
      gui.GetScreen(SCREEN_DAY_REWARD)->SetVisible(false);  // a new day: it came up at once
      game.runner.StepFrames(1);
      // Forgets the host calls made during launch and stage entry; the banner check below may
      // count only what opening the dialog caused.
      game.host.ClearCalls();
      EXPECT_FALSE(gui.IsDlgLayerShow());

      c.open(gui);
      eng::Node* dialog = gui.GetScreen(c.screen);
      eng::Node* dim = c.dim(gui);
      ASSERT_TRUE(dialog->IsVisible());
      EXPECT_TRUE(gui.IsDlgLayerShow());
      EXPECT_TRUE(gui.GetScreen(SCREEN_STAGE)->IsVisible()) << "the page stays beneath";
      // Checked before a single frame has run, so this is the starting position of the drop.
      EXPECT_FLOAT_EQ(dialog->GetPosition().y, 640.f * gViewRate) << "starts 640 above home";
      EXPECT_EQ(dim->GetOpacity(), 0);
      EXPECT_EQ(game.host.CallsTo("HideAd").empty(), !c.hidesBanner);

      // At 60 frames a second, 31 frames are about 0.52 s and end the drop. Another 31 reach about
      // 1.03 s and end the fade, which stops at 200 and not at full opacity.
      game.runner.StepFrames(31);  // just past 0.5 s
      EXPECT_FLOAT_EQ(dialog->GetPosition().y, 0.f) << "home after half a second";
      EXPECT_LT(dim->GetOpacity(), 40) << "the dim has only begun";
      game.runner.StepFrames(31);
      EXPECT_EQ(dim->GetOpacity(), 200);

      // The upgrade page stands for any page here; the dialog closes without a press on one of its
      // own buttons.
      gui.ShowUpgradelayer();
      EXPECT_FALSE(dialog->IsVisible()) << "a page switch closes the dialog";
      EXPECT_FALSE(gui.IsDlgLayerShow());
    }
  }
}

}  // namespace
