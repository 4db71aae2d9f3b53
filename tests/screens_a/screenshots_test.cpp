// Pictures of the menu, stage select and upgrade screens, drawn headless
// through the offscreen renderer at several screen sizes, for people to
// look at: ${POCKET_BUILD_DIR}/screenshots/<screen>_<W>x<H>.png. The check
// here is that every picture the screens ask for is in the sheets.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/sdl/offscreen_host.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "gui/gui_upgrade_layer.h"
#include "screens_fixture.h"

namespace {

using screens::kSecond;

// Draws the menu, the stage select and two pages of the upgrade screen at each listed size and
// saves them as PNG files. SetUp creates the renderer, then loads a game of the same size and
// resets the sprite cache's miss count. The test fills in a profile, moves from screen to screen
// and calls Shoot on each, and reads the missed names last, once the screens have asked for their
// pictures. The images are not compared with anything; a failed save or a missed name is what
// fails the test.
struct ScreenSize {
  float width, height;
};

class Screenshots : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    const ScreenSize size = GetParam();
    host = eng::OffscreenHost::Create({size.width, size.height}, eng::OffscreenHost::Mode::Software);
    // A skip in SetUp keeps the test body from running, but TearDown still runs; resetting the
    // empty game pointer there does nothing.
    if (!host) GTEST_SKIP() << "no offscreen renderer";
    game = std::make_unique<GameHarness>(eng::Size{size.width, size.height});
    game->host.SetMachineTimeMs(200000ull * 1000);
    ASSERT_NO_FATAL_FAILURE(game->LaunchAndLoad());
    game->Data().GetUserData().dayRewardTime = gMain->GetNetworkTime();
    eng::SpriteFrameCache::Instance().ResetMissCount();
    dir = std::string(POCKET_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // The game goes before the renderer, in reverse order of creation.
    game.reset();
    host.reset();
  }

  void Shoot(const std::string& name) {
    // Lets the entry animations end; the picture then shows the one frame drawn explicitly below.
    game->runner.StepFrames(2 * kSecond);
    eng::Renderer& renderer = host->GetRenderer();
    renderer.BeginFrame();
    eng::Director::Instance().DrawScene(renderer);
    renderer.EndFrame();
    const ScreenSize size = GetParam();
    // The casts keep decimals out of the name: std::to_string on the float 960 would give
    // 960.000000.
    std::string path = dir + "/" + name + "_" + std::to_string(static_cast<int>(size.width)) + "x" +
                       std::to_string(static_cast<int>(size.height)) + ".png";
    EXPECT_TRUE(host->SavePng(path)) << path;
  }

  std::unique_ptr<eng::OffscreenHost> host;
  std::unique_ptr<GameHarness> game;
  std::string dir;
};

TEST_P(Screenshots, MenuStageAndUpgrade) {
  _stUserData& user = game->Data().GetUserData();
  // Saves 1, 2, 3, 1, 2, 3, 1 stars for levels 0 to 6, which leaves level 7 as the current one.
  for (int level = 0; level < 7; ++level) game->Data().SaveLevelStar(level, 1 + level % 3);
  user.coins = 12345;
  user.lives = 3;
  // With three lives, 184 seconds start the countdown at 03:04.
  user.nextLifeTime = gMain->GetMachineTime() + 184;
  user.upgradeLevel[CAT_POWER] = 2;
  user.upgradeLevel[CAT_CUE] = 10;
  user.cueOwned[3] = 1;

  Shoot("menu");
  game->Gui().ShowStageLayer();
  Shoot("stage");
  game->Gui().ShowUpgradelayer();
  Shoot("upgrade_cues");
  // The upgrade screen is shot before and after this switch, so the pictures of both pages are
  // looked up.
  game->Gui().GetUpgradeLayer()->SelectPage(CGuiUpgradeLayer::PAGE_UPGRADE);
  Shoot("upgrade_cards");

  const auto& missed = eng::SpriteFrameCache::Instance().GetMissedNames();
  std::string names;
  for (const std::string& name : missed) names += name + " ";
  EXPECT_TRUE(missed.empty()) << "pictures missing from the sheets: " << names;
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screenshots,
                         ::testing::Values(ScreenSize{960, 640}, ScreenSize{1920, 1080}, ScreenSize{1280, 720},
                                           ScreenSize{800, 600}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique; 960x640 meets both.
                           return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                  std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
