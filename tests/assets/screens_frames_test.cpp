// The whole game headless, drawn every frame through the null renderer
// (which counts the draws and keeps none), with every screen opened the way
// the game opens it. Not one picture may be missing from the sheets (the
// engine's miss counter stays 0 from the loading screen on), no label may be
// without its font, and every sound the game plays or preloads must be a
// file of the package.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "data/user_data.h"
#include "engine/backends/null/null_renderer.h"
#include "engine/core/director.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/scale9_sprite.h"
#include "engine/draw/sprite.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/ui/menu_item.h"
#include "gui/gui_day_reward_layer.h"
#include "gui/gui_menu.h"
#include "gui/gui_stage_layer.h"
#include "gui/gui_upgrade_layer.h"
#include "support/game_harness.h"
#include "table/body_sprite.h"
#include "table/geometry.h"
#include "table/world_layer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSecond = 60;

// What under `root` shows the placeholder or has no font.
void CollectMissing(eng::Node* root, std::set<std::string>& missing) {
  if (!root) return;
  if (auto* sprite = dynamic_cast<eng::Sprite*>(root); sprite && sprite->IsPlaceholder()) {
    missing.insert("picture " + sprite->GetSpriteFrameName());
  }
  if (auto* nine = dynamic_cast<eng::Scale9Sprite*>(root);
      nine && (!nine->GetSpriteFrame() || nine->GetSpriteFrame()->IsPlaceholder())) {
    missing.insert("nine-slice " + nine->GetDescription());
  }
  if (auto* label = dynamic_cast<eng::LabelBMFont*>(root); label && !label->GetFont()) {
    missing.insert("font " + label->GetFontFile() + " (label \"" + label->GetString() + "\")");
  }
  for (eng::Node* child : root->GetChildren()) CollectMissing(child, missing);
}

class ScreensDrawn;

struct Visit {
  const char* name;
  // The screens this visit needs; it is skipped while one is not built.
  std::vector<_eScreen> needs;
  void (*run)(ScreensDrawn& test);
};

class ScreensDrawn : public ::testing::TestWithParam<Visit> {
 public:
  CGuiManager& Gui() { return game.Gui(); }
  _stUserData& User() { return game.Data().GetUserData(); }
  CGuiWorldLayer& World() { return *GameWorld(); }

  // Runs frames, drawing each, and looks for missing pictures and fonts in
  // what is shown after each second.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      game.runner.StepFrames(1);
      if ((i + 1) % kSecond == 0 || i + 1 == count) Inspect();
    }
  }

  // Taps the middle of the topmost shown button with that picture, as a
  // finger would; false when none is shown.
  bool TapShown(const std::string& frame) {
    eng::MenuItemImage* found = nullptr;
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
      auto* item = dynamic_cast<eng::MenuItemImage*>(node);
      if (item && item->GetDescription() == frame && item->IsEffectivelyVisible()) found = item;
      for (eng::Node* child : node->GetChildren()) walk(child);
    };
    walk(eng::Director::Instance().GetRunningScene());
    if (!found) return false;
    const eng::Rect box = found->GetWorldBoundingBox();
    game.runner.Tap({box.MidX(), box.MidY()});
    return true;
  }

  void Inspect() {
    std::set<std::string> now;
    CollectMissing(eng::Director::Instance().GetRunningScene(), now);
    missing.insert(now.begin(), now.end());
  }

  // A level from the table screen's own start, as the title bar's start
  // animation ends in.
  void PlayLevel(uint32_t level, bool win) {
    CGuiWorldLayer& world = World();
    if (world.m_bPlaying) world.GameOver(false);
    world.EndGame();
    Gui().StartGame(level);
    Frames(kSecond);
    EXPECT_TRUE(world.IsVisible() && world.m_bPlaying) << "level " << level + 1 << " did not start";
    world.CallbackPauseGame(nullptr);
    Frames(kSecond);
    EXPECT_TRUE(world.m_pPauseLayer && world.m_pPauseLayer->IsVisible()) << "no pause panel";
    world.CallbackContinueGame(nullptr);
    Frames(kSecond / 2);
    // One firm shot at the aim target: balls roll, hit rails and each other.
    if (world.m_pWhiteBall && world.m_pWhiteBall->m_pBody) {
      b2Body* white = world.m_pWhiteBall->m_pBody;
      const b2Vec2 p = white->GetPosition();
      const eng::Vec2 dir = Math_getNormal(world.m_vAimTarget, eng::Vec2(p.x * 32.f, p.y * 32.f));
      const float mass = white->GetMass();
      world.ApplyWhiteBallImpulse(b2Vec2(mass * dir.x * 900.f / 32.f, mass * dir.y * 900.f / 32.f), p);
    }
    Frames(6 * kSecond);
    if (world.m_bPlaying) {
      world.m_nStarCount = win ? 3 : 0;
      world.GameOver(win);
    }
    // The result's rows and stars come in one after another.
    Frames(6 * kSecond);
    EXPECT_TRUE(world.m_pResultLayer && world.m_pResultLayer->IsVisible()) << "no result panel";
  }

  GameHarness game;
  eng::NullRenderer renderer{eng::Size(960.f, 640.f)};
  std::set<std::string> missing;
};

const Visit kVisits[] = {
    {"MainMenu", {SCREEN_MENU},
     [](ScreensDrawn& t) {
       CGuiMenu* menu = t.Gui().GetMenu();
       t.Frames(kSecond);
       // Both pictures of each switch.
       menu->CallbackMusicOff(nullptr);
       menu->CallbackSoundOff(nullptr);
       t.Frames(kSecond / 2);
       menu->CallbackMusicOn(nullptr);
       menu->CallbackSoundOn(nullptr);
       t.Frames(kSecond / 2);
     }},
    {"StageSelectWithTitleBar", {SCREEN_STAGE, SCREEN_TITLE},
     [](ScreensDrawn& t) {
       // Some stars and a locked chapter ahead.
       for (uint32_t level = 0; level < 12; ++level) t.game.Data().SaveLevelStar(level, 1 + level % 3);
       t.User().lives = 3;
       t.User().nextLifeTime = gMain->GetMachineTime() + 120;
       t.Gui().ShowStageLayer();
       t.Frames(2 * kSecond);
       CGuiStageLayer* stage = t.Gui().GetStageLayer();
       stage->CallbackNextStagePage(nullptr);
       t.Frames(kSecond);
       stage->CallbackNextStagePage(nullptr);
       t.Frames(kSecond);
       stage->CallbackPreStagePage(nullptr);
       t.Frames(kSecond);
       // A level button: the title bar spends a life with its animation and
       // the table comes up.
       t.Gui().WillStartGame(0);
       t.Frames(4 * kSecond);
     }},
    {"UpgradeBothTabs", {SCREEN_UPGRADE, SCREEN_TITLE},
     [](ScreensDrawn& t) {
       t.User().coins = 50000;
       t.User().cueOwned[2] = 1;
       t.User().upgradeLevel[CAT_POWER] = 3;
       t.Gui().ShowUpgradelayer();
       CGuiUpgradeLayer* upgrade = t.Gui().GetUpgradeLayer();
       upgrade->SelectPage(CGuiUpgradeLayer::PAGE_CUE);
       t.Frames(2 * kSecond);
       upgrade->SelectPage(CGuiUpgradeLayer::PAGE_UPGRADE);
       t.Frames(2 * kSecond);
       EXPECT_TRUE(t.TapShown("Upgrade_Btn_Up.png")) << "no upgrade button shown";
       t.Frames(kSecond);
       upgrade->SelectPage(CGuiUpgradeLayer::PAGE_CUE);
       t.Frames(kSecond);
     }},
    {"ShareReward", {SCREEN_REWARD},
     [](ScreensDrawn& t) {
       t.User().shareRewardTaken[1] = 1;
       t.Gui().ShowRewardLayer();
       t.Frames(2 * kSecond);
     }},
    {"DailyReward", {SCREEN_DAY_REWARD, SCREEN_STAGE},
     [](ScreensDrawn& t) {
       // The last reward was taken long ago: the stage select brings it up.
       t.User().dayRewardIndex = 2;
       t.User().dayRewardTime = 86400u * 100u;
       t.Gui().ShowStageLayer();
       t.Frames(2 * kSecond);
       EXPECT_TRUE(t.Gui().GetScreen(SCREEN_DAY_REWARD)->IsVisible()) << "the daily reward did not come up";
       t.Gui().GetDayRewardLayer()->CallbackGet(nullptr);
       t.Frames(2 * kSecond);
     }},
    {"VideoOffer", {SCREEN_VIDEO, SCREEN_STAGE},
     [](ScreensDrawn& t) {
       t.Gui().ShowStageLayer();
       t.Gui().ShowVideoLayer();
       t.Frames(2 * kSecond);
     }},
    {"CrossPromotion", {SCREEN_NATIVE_AD, SCREEN_STAGE},
     [](ScreensDrawn& t) {
       t.Gui().ShowStageLayer();
       t.Gui().ShowNativeADLayer();
       t.Frames(2 * kSecond);
     }},
    {"TableWithPauseAndResult", {SCREEN_WORLD},
     [](ScreensDrawn& t) {
       // Levels 1, 3, 5 and 9: shot limit, countdown and the two reward
       // modes, won and lost.
       t.PlayLevel(0, true);
       t.PlayLevel(2, false);
       t.PlayLevel(4, true);
       t.PlayLevel(8, false);
     }},
};

TEST_P(ScreensDrawn, NoPictureFontOrSoundIsMissing) {
  const Visit& visit = GetParam();
  if (!fs::exists(GameHarness::PackageDir() + "/Rez/ui/Tex001.plist")) GTEST_FAIL() << "no package: build `package`";
  eng::SpriteFrameCache::Instance().ResetMissCount();
  renderer.SetRecording(false);
  game.runner.SetRenderer(&renderer);
  game.host.SetMachineTimeMs(200000ull * 1000);
  ASSERT_NO_FATAL_FAILURE(game.LaunchAndLoad());
  for (_eScreen screen : visit.needs) {
    ASSERT_NE(Gui().GetScreen(screen), nullptr) << "screen " << screen << " was not made";
  }
  // Today's daily reward is taken unless a visit asks for it.
  User().dayRewardTime = gMain->GetNetworkTime();
  Frames(kSecond);
  visit.run(*this);
  EXPECT_GT(renderer.GetDroppedCount(), 0u) << "nothing was drawn";

  auto& cache = eng::SpriteFrameCache::Instance();
  std::string names;
  for (const std::string& name : cache.GetMissedNames()) names += " " + name;
  EXPECT_EQ(cache.GetMissCount(), 0) << "pictures missing from the sheets:" << names;
  for (const std::string& what : missing) ADD_FAILURE() << "shown without its asset: " << what;

  std::set<std::string> sounds;
  for (const eng::AudioCall& call : game.audio->GetCalls()) {
    if (!call.path.empty()) sounds.insert(call.path);
  }
  for (const std::string& sound : sounds) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(GameHarness::PackageDir()) / sound)) << "the game plays " << sound
                                                                                  << ", which is not in the package";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensDrawn, ::testing::ValuesIn(kVisits),
                         [](const ::testing::TestParamInfo<Visit>& info) { return std::string(info.param.name); });

}  // namespace
