#pragma once
// A running scene to put menus and scroll views in, and touches injected
// the way the host does it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/scene/scene.h"

namespace ui_test {

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Director::Instance().Reset();
    m_scene = eng::Scene::Create();
    eng::Director::Instance().RunWithScene(m_scene);
  }
  void TearDown() override { eng::Director::Instance().Reset(); }

  static void Down(float x, float y, int id = 0) {
    eng::Director::Instance().HandleTouchesBegan({{id, {x, y}}});
  }
  static void Move(float x, float y, int id = 0) {
    eng::Director::Instance().HandleTouchesMoved({{id, {x, y}}});
  }
  static void Up(float x, float y, int id = 0) {
    eng::Director::Instance().HandleTouchesEnded({{id, {x, y}}});
  }
  static void Cancel(float x, float y, int id = 0) {
    eng::Director::Instance().HandleTouchesCancelled({{id, {x, y}}});
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::Instance().Step(1.f / 60.f);
  }

  eng::Scene* m_scene = nullptr;
};

// A plain node of a given size, standing in for a sprite.
inline eng::Node* Picture(float w, float h, const std::string& name = {}) {
  eng::Node* node = eng::Node::Create();
  node->SetContentSize({w, h});
  node->SetName(name);
  return node;
}

}  // namespace ui_test
