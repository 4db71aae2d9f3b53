/*
 * Builds small node trees under the running scene and checks what comes back out of them: drawing
 * order, world coordinates, inherited colour and opacity, running state, visibility and the text
 * dump. Drawing tests give recording nodes a local log, call DrawScene and compare the labels
 * gathered. The nodes keep a bare pointer to that log, so drawing has to happen while the test
 * body is running. Geometry tests need no drawing pass.
 */
#include <cmath>

#include "engine/scene/layer.h"
#include "engine/scene/scene_dump.h"
#include "runtime_fixture.h"

using namespace eng;
using testing_runtime::RecordingNode;
using testing_runtime::UnusedRenderer;

namespace {

class SceneGraphTest : public testing_runtime::RuntimeTest {};

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(SceneGraphTest, DrawsNegativeZThenSelfThenRestWithInsertionBreakingTies) {
  std::vector<std::string> log;
  auto* root = RecordingNode::Create("root", &log);
  scene->AddChild(root);
  // The last argument is the node's name, which GetChildByName looks up later; the log shows the
  // label instead.
  root->AddChild(RecordingNode::Create("z1-first", &log), 1, "first");
  root->AddChild(RecordingNode::Create("z-1", &log), -1);
  root->AddChild(RecordingNode::Create("z1-second", &log), 1);
  root->AddChild(RecordingNode::Create("z0", &log), 0);
  // This node has z 0 and its child is itself visible, yet neither label may appear: an invisible
  // node cuts off its whole subtree.
  auto* hidden = RecordingNode::Create("hidden", &log);
  hidden->AddChild(RecordingNode::Create("under-hidden", &log));
  hidden->SetVisible(false);
  root->AddChild(hidden, 0);

  Director::Instance().DrawScene(UnusedRenderer());
  EXPECT_EQ(log, (std::vector<std::string>{"z-1", "root", "z0", "z1-first", "z1-second"}));

  // Reordering moves the child behind the others of its new z.
  log.clear();
  // This child was added before "z-1" and would come first if it kept its old place among equals;
  // the change of z gives it a later one.
  root->GetChildByName("first")->SetLocalZOrder(-1);
  Director::Instance().DrawScene(UnusedRenderer());
  EXPECT_EQ(log, (std::vector<std::string>{"z-1", "z1-first", "root", "z0", "z1-second"}));
}

TEST_F(SceneGraphTest, WorldPositionsOfNestedRotatedAndScaledNodes) {
  Node* parent = AddNode();
  parent->SetPosition(100.f, 50.f);
  parent->SetRotation(90.f);  // clockwise: local +x points down the screen
  parent->SetScale(2.f);
  Node* child = AddNode(parent);
  child->SetPosition(10.f, 0.f);
  child->SetContentSize({20.f, 10.f});
  child->SetAnchorPoint({0.5f, 0.5f});
  child->SetScaleX(0.5f);

  // The point (10, 5) is the child's anchor, so it lands on the child's position (10, 0) in the
  // parent. Doubling gives (20, 0), the clockwise quarter turn (0, -20), and adding (100, 50)
  // gives (100, 30).
  ExpectNear(child->ConvertToWorldSpace({10.f, 5.f}), {100.f, 30.f}, "child's anchor sits 20 px below the parent");
  ExpectNear(parent->ConvertToWorldSpace({0.f, 10.f}), {120.f, 50.f}, "local +y turns to screen +x");
  Rect box = child->GetWorldBoundingBox();
  EXPECT_NEAR(box.size.width, 20.f, 1e-3f);   // 10 px high * 2, turned on its side
  EXPECT_NEAR(box.size.height, 20.f, 1e-3f);  // 20 px * 0.5 * 2
  ExpectNear({box.MidX(), box.MidY()}, {100.f, 30.f}, "box centred on the anchor");
}

TEST_F(SceneGraphTest, NodeToWorldRoundTrips) {
  struct Case {
    Vec2 position;
    float rotation, scaleX, scaleY;
    Vec2 anchor;
  };
  const Case cases[] = {
      {{0.f, 0.f}, 0.f, 1.f, 1.f, {0.f, 0.f}},
      {{320.f, 240.f}, 33.f, 1.5f, 0.75f, {0.5f, 0.5f}},
      {{-40.f, 900.f}, -270.f, 3.f, 3.f, {1.f, 0.f}},
      {{12.5f, 7.25f}, 181.f, 0.2f, 4.f, {0.3f, 0.9f}},
  };
  for (const Case& c : cases) {
    Node* outer = AddNode();
    outer->SetPosition(c.position);
    outer->SetRotation(c.rotation);
    outer->SetScale(c.scaleX, c.scaleY);
    outer->SetContentSize({64.f, 32.f});
    outer->SetAnchorPoint(c.anchor);
    Node* inner = AddNode(outer);
    inner->SetPosition(5.f, -7.f);
    // Where the outer scale differs per axis, as in 1.5 by 0.75, this inner rotation makes the
    // combined transform a skew. The way back has to invert the full matrix; undoing one angle and
    // one scale would miss the point.
    inner->SetRotation(c.rotation * 0.5f);
    for (Vec2 p : {Vec2{0.f, 0.f}, Vec2{13.f, -4.f}, Vec2{500.f, 250.f}}) {
      Vec2 back = inner->ConvertToNodeSpace(inner->ConvertToWorldSpace(p));
      EXPECT_NEAR(back.x, p.x, 1e-2f) << "rotation " << c.rotation << " point " << p.x << "," << p.y;
      EXPECT_NEAR(back.y, p.y, 1e-2f) << "rotation " << c.rotation << " point " << p.x << "," << p.y;
    }
    outer->RemoveFromParent();
  }
}

TEST_F(SceneGraphTest, CascadedOpacityAndColourReachDrawOnlyWhenEnabled) {
  std::vector<std::string> log;
  auto* parent = RecordingNode::Create("parent", &log);
  auto* child = RecordingNode::Create("child", &log);
  scene->AddChild(parent);
  parent->AddChild(child);
  parent->SetOpacity(128);
  parent->SetColor({255, 0, 0});
  child->SetOpacity(128);

  Director::Instance().DrawScene(UnusedRenderer());
  EXPECT_EQ(child->lastContext.color, Color4B(255, 255, 255, 128)) << "no cascade: own values";

  parent->SetCascadeOpacityEnabled(true);
  parent->SetCascadeColorEnabled(true);
  Director::Instance().DrawScene(UnusedRenderer());
  // 128 * 128 / 255 is about 64.25, kept as 64; the child's white multiplied by the parent's red
  // gives red.
  EXPECT_EQ(child->lastContext.color, Color4B(255, 0, 0, 64));
  EXPECT_EQ(child->GetDisplayedOpacity(), 64);
  EXPECT_EQ(child->GetDisplayedColor(), (Color3B{255, 0, 0}));
  EXPECT_EQ(child->GetOpacity(), 128) << "the child's own opacity is untouched";
}

TEST_F(SceneGraphTest, EnterAndExitFollowTheRunningScene) {
  Node* loose = Node::Create();
  Node* grandChild = Node::Create();
  loose->AddChild(grandChild);
  EXPECT_FALSE(grandChild->IsRunning());
  scene->AddChild(loose);
  EXPECT_TRUE(loose->IsRunning());
  EXPECT_TRUE(grandChild->IsRunning());
  // Holds the subtree across the removal, so that grandChild can still be read once the scene has
  // let go of it.
  loose->Retain();
  loose->RemoveFromParent();
  EXPECT_FALSE(grandChild->IsRunning());
  loose->Release();
}

TEST_F(SceneGraphTest, VisibilityOfAncestors) {
  Node* a = AddNode();
  Node* b = AddNode(a);
  EXPECT_TRUE(b->IsEffectivelyVisible());
  a->SetVisible(false);
  // Hiding the parent leaves the child's own flag set; the effective check is the one that looks
  // at ancestors.
  EXPECT_TRUE(b->IsVisible());
  EXPECT_FALSE(b->IsEffectivelyVisible());
}

TEST_F(SceneGraphTest, DumpListsEveryNodeInDrawingOrderWithBoxes) {
  Layer* layer = Layer::Create();
  scene->AddChild(layer);
  Node* button = Node::Create();
  button->SetName("play button");
  button->SetContentSize({100.f, 40.f});
  button->SetAnchorPoint({0.5f, 0.5f});
  button->SetPosition(480.f, 320.f);
  layer->AddChild(button, 2, 7);
  Node* back = Node::Create();
  back->SetVisible(false);
  layer->AddChild(back, -1);

  std::string dump = DumpSceneToString(scene);
  // Lines come in drawing order and begin with the depth, so the child with z -1 (depth 2)
  // precedes its layer (depth 1). Hidden nodes are listed too, with shown=0. The button's box
  // starts at 480 - 50 = 430 and 320 - 20 = 300, and the space in its name becomes an underscore.
  EXPECT_EQ(dump,
            "0 Scene \"\" name=- tag=-1 visible=1 shown=1 box=0.0,0.0,960.0,640.0 center=480.0,320.0 z=0 opacity=255\n"
            "2 Node \"\" name=- tag=-1 visible=0 shown=0 box=0.0,0.0,0.0,0.0 center=0.0,0.0 z=-1 opacity=255\n"
            "1 Layer \"\" name=- tag=-1 visible=1 shown=1 box=0.0,0.0,960.0,640.0 center=480.0,320.0 z=0 opacity=255\n"
            "2 Node \"\" name=play_button tag=7 visible=1 shown=1 box=430.0,300.0,100.0,40.0 center=480.0,320.0 z=2 "
            "opacity=255\n");
}

}  // namespace
