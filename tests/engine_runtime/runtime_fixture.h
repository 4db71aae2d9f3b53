#pragma once
// A clean director with a running 960x640 scene for each test, and a leak
// check at the end: every engine object made during the test must be gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/core/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace eng {
class Renderer;
}

namespace testing_runtime {

constexpr float kDt = 1.f / 60.f;

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Director::Instance().Reset();
    m_liveBefore = eng::Ref::LiveCount();
    scene = eng::Scene::Create();
    eng::Director::Instance().RunWithScene(scene);
  }
  void TearDown() override {
    eng::Director::Instance().Reset();
    EXPECT_EQ(eng::Ref::LiveCount(), m_liveBefore) << "engine objects outlived the test";
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng::Director::Instance().Step(kDt);
  }
  eng::Node* AddNode(eng::Node* parent = nullptr, int z = 0) {
    eng::Node* node = eng::Node::Create();
    (parent ? parent : scene)->AddChild(node, z);
    return node;
  }

  eng::Scene* scene = nullptr;

 private:
  int64_t m_liveBefore = 0;
};

// Visit only hands the renderer on to Draw; the recording nodes of these
// tests never touch it, so any non-null reference will do.
inline eng::Renderer& UnusedRenderer() {
  static char storage alignas(16)[64];
  return *reinterpret_cast<eng::Renderer*>(storage);
}

// Records its name into a shared list when drawn or updated.
class RecordingNode : public eng::Node {
 public:
  static RecordingNode* Create(std::string label, std::vector<std::string>* log) {
    auto* node = new RecordingNode();
    node->m_label = std::move(label);
    node->m_log = log;
    node->Autorelease();
    return node;
  }
  void Draw(eng::Renderer&, const eng::DrawContext& context) override {
    m_log->push_back(m_label);
    lastContext = context;
  }
  void Update(float) override { m_log->push_back(m_label); }
  eng::DrawContext lastContext;

 private:
  std::string m_label;
  std::vector<std::string>* m_log = nullptr;
};

}  // namespace testing_runtime
