#pragma once
// The game headless with its screens built, and the few moves the screen
// tests make: find a shown button by its picture, tap the middle of a node,
// open a page through the buttons a player would press.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/game_kernel.h"
#include "engine/core/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/menu_item.h"
#include "gui/gui_menu.h"
#include "support/game_harness.h"

namespace screens {

// Frames of one second of play.
constexpr int kSecond = 60;

// Every node under `root` (itself included) in drawing order.
inline void Walk(eng::Node* root, const std::function<void(eng::Node*)>& visit) {
  if (!root) return;
  visit(root);
  for (eng::Node* child : root->GetChildren()) Walk(child, visit);
}

// The shown button drawn with `frame` under `root` (the running scene when
// null); the topmost one when several are shown.
inline eng::MenuItemImage* FindButton(const std::string& frame, eng::Node* root = nullptr) {
  if (!root) root = eng::Director::Instance().GetRunningScene();
  eng::MenuItemImage* found = nullptr;
  Walk(root, [&](eng::Node* node) {
    auto* item = dynamic_cast<eng::MenuItemImage*>(node);
    if (item && item->GetDescription() == frame && item->IsEffectivelyVisible()) found = item;
  });
  return found;
}

inline eng::Vec2 MiddleOf(const eng::Node* node) {
  eng::Rect box = node->GetWorldBoundingBox();
  return {box.MidX(), box.MidY()};
}

class ScreensTest : public ::testing::Test {
 protected:
  explicit ScreensTest(eng::Size view = {960.f, 640.f}) : game(view) {}

  void SetUp() override {
    // Far enough from zero that "an hour ago" is a real machine time.
    game.host.SetMachineTimeMs(200000ull * 1000);
    ASSERT_NO_FATAL_FAILURE(game.LaunchAndLoad());
    // Today's daily reward is already taken, so that no dialog covers the
    // stage select unless a test opens one.
    User().dayRewardTime = gMain->GetNetworkTime();
    Settle();
  }

  _stUserData& User() { return game.Data().GetUserData(); }
  CGuiManager& Gui() { return game.Gui(); }
  void Step(int frames = 1) { game.runner.StepFrames(frames); }
  // Long enough for every entry animation of a screen to end.
  void Settle() { Step(2 * kSecond); }

  // Taps the middle of the node and lets one frame pass.
  void Tap(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    game.runner.Tap(MiddleOf(node));
    Step();
  }
  // Taps the shown button with that picture; fails when there is none.
  void TapButton(const std::string& frame) {
    eng::MenuItemImage* button = FindButton(frame);
    ASSERT_NE(button, nullptr) << "no shown button " << frame;
    Tap(button);
  }

  // Main menu -> stage select, as the player gets there.
  void OpenStageSelect() {
    TapButton("Login_Btn_Play.png");
    Settle();
  }

  // The profile as saved on disk.
  std::vector<char> SavedProfile() const {
    std::ifstream in(game.dataDir + "/user.dat", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  size_t EffectCount(const std::string& path) const {
    return game.audio->CountCalls(eng::AudioCallKind::PlayEffect, path);
  }

  GameHarness game;
};

}  // namespace screens
