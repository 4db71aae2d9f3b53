#pragma once
// Driving the dialogs around the stage select the way a player does:
// buttons are found in the scene by their frame name and tapped at the
// middle of their box on screen.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/user_data.h"
#include "engine/files/file_utils.h"
#include "formats/package_scramble.h"

#include "engine/ui/menu_item.h"
#include "gui/gui_manager.h"
#include "support/game_harness.h"

namespace screens {

// Frames of half a second's entrance and a little more.
constexpr int kEntranceFrames = 40;

// Every button under `root` whose normal image is `frame`, in drawing order.
inline void CollectButtons(eng::Node* root, const std::string& frame, std::vector<eng::MenuItemImage*>& out) {
  if (!root) return;
  if (auto* item = dynamic_cast<eng::MenuItemImage*>(root); item && item->GetDescription() == frame) {
    out.push_back(item);
  }
  for (eng::Node* child : root->GetChildren()) CollectButtons(child, frame, out);
}

// The one button showing `frame` under `root` that a player can see; null
// when there is none.
inline eng::MenuItemImage* FindShownButton(eng::Node* root, const std::string& frame) {
  std::vector<eng::MenuItemImage*> found;
  CollectButtons(root, frame, found);
  for (eng::MenuItemImage* item : found) {
    if (item->IsEffectivelyVisible()) return item;
  }
  return nullptr;
}

inline eng::Vec2 CentreOf(eng::Node* node) {
  eng::Rect box = node->GetWorldBoundingBox();
  return {box.MidX(), box.MidY()};
}

// Taps the shown button `frame` under `screen`; false when none is shown.
inline bool TapButton(GameHarness& game, eng::Node* screen, const std::string& frame) {
  eng::MenuItemImage* button = FindShownButton(screen, frame);
  if (!button) return false;
  game.runner.Tap(CentreOf(button));
  return true;
}

// Writes `user` as the profile file the game finds at launch.
inline void WriteProfile(GameHarness& game, const _stUserData& user) {
  std::string path = game.dataDir + "/user.dat";
  ASSERT_TRUE(eng::FileUtils::WriteFileAtomically(path, &user, sizeof user)) << path;
}

// The profile file as saved now.
inline _stUserData ReadSavedProfile(GameHarness& game) {
  _stUserData user = _stUserData::NewPlayer();
  eng::Bytes bytes = eng::FileUtils::ReadDeviceFile(game.dataDir + "/user.dat");
  EXPECT_EQ(bytes.size(), sizeof user) << "user.dat";
  if (bytes.size() == sizeof user) std::memcpy(&user, bytes.data(), sizeof user);
  return user;
}

// The package's configuration table with other daily amounts, from the
// next read on. Set after the application exists (it installs the plain
// descrambler) and before the first frame reads the tables.
inline void UseDayRewards(const std::array<uint32_t, 7>& amounts) {
  std::string table = "key,aimScale,aimBase,foulPenalty,basePower,maxPower,day1,day2,day3,day4,day5,day6,day7\n1,1,60,20,450,700";
  for (uint32_t amount : amounts) table += "," + std::to_string(amount);
  table += "\n";
  eng::FileUtils::Instance().SetReadFilter([table](const std::string& path, eng::Bytes& bytes) {
    if (path.find("cfg/config.csv") != std::string::npos) {
      bytes.assign(table.begin(), table.end());
      return;
    }
    ScramblePackageBytes(bytes.data(), bytes.size(), GetPackageScrambleKey());
  });
}

// Launches `game`, runs `beforeLoading` once the application exists, then
// runs frames until every screen is built.
inline void LaunchAndLoad(GameHarness& game, const std::function<void()>& beforeLoading) {
  game.Launch();
  if (beforeLoading) beforeLoading();
  for (int i = 0; i < 60 && !game.Loaded(); ++i) game.runner.StepFrames(1);
  ASSERT_TRUE(game.Loaded()) << "loading did not finish";
}

// Main menu -> stage select through the play button, then the entrances.
inline void EnterStageFromMenu(GameHarness& game) {
  ASSERT_TRUE(TapButton(game, game.Gui().GetScreen(SCREEN_MENU), "Login_Btn_Play.png")) << "no play button";
  game.runner.StepFrames(kEntranceFrames);
}

// A fresh game, loaded, on the main menu. BeforeLaunch may write a profile
// or set up the host; BeforeLoading runs once the application exists.
class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(eng::Size view = {960.f, 640.f}) : game(view) {}

  virtual void BeforeLaunch() {}
  virtual void BeforeLoading() {}

  void SetUp() override {
    BeforeLaunch();
    LaunchAndLoad(game, [this] { BeforeLoading(); });
  }

  CGuiManager& Gui() { return game.Gui(); }
  _stUserData& User() { return game.Data().GetUserData(); }
  void Frames(int count) { game.runner.StepFrames(count); }
  // Main menu -> stage select through the play button, then the entrances.
  void EnterStageFromMenu() { screens::EnterStageFromMenu(game); }
  bool Shown(_eScreen screen) { return Gui().GetScreen(screen) && Gui().GetScreen(screen)->IsVisible(); }

  GameHarness game;
};

}  // namespace screens
