/*
 * Steps the director by hand and checks pausing, reference counts, scene changes and the view
 * size, then runs a small application through the headless runner. A created object is first held
 * by a pool that lets go at the end of the frame; parents and the director keep what they need
 * beyond that. Live objects are counted against a number taken earlier in the same test, because
 * the fixture already owns some.
 */
#include "engine/action/actions.h"
#include "engine/core/scheduler.h"
#include "engine/platform/application.h"
#include "engine/runner/headless_runner.h"
#include "runtime_fixture.h"

using namespace eng;
using testing_runtime::RecordingNode;
using testing_runtime::UnusedRenderer;

namespace {

class DirectorTest : public testing_runtime::RuntimeTest {};

TEST_F(DirectorTest, PauseStopsUpdatesAndActionsButNotDrawing) {
  std::vector<std::string> log;
  auto* node = RecordingNode::Create("node", &log);
  scene->AddChild(node);
  node->ScheduleUpdate();
  // The move covers one unit per frame: x is 10 after ten frames, stays there for the 30 paused
  // ones and reaches 60 after 50 more. The paused frames still count in the total, 10 + 30 + 50 =
  // 90.
  node->RunAction(MoveBy::Create(1.f, {60.f, 0.f}));
  Director& director = Director::Instance();
  Step(10);
  director.Pause();
  EXPECT_TRUE(director.IsPaused());
  // Drops what the first ten frames logged, so the next check sees the paused frames alone.
  log.clear();
  Step(30);
  EXPECT_TRUE(log.empty()) << "no updates while paused";
  EXPECT_NEAR(node->GetPosition().x, 10.f, 1e-3f);
  director.DrawScene(UnusedRenderer());
  EXPECT_EQ(log, (std::vector<std::string>{"node"})) << "drawing goes on";
  director.Resume();
  Step(50);
  EXPECT_NEAR(node->GetPosition().x, 60.f, 1e-3f);
  EXPECT_EQ(director.GetTotalFrames(), 90u);
}

TEST_F(DirectorTest, ReferenceCountsThroughAddRemoveAndAutorelease) {
  const int64_t before = Ref::LiveCount();
  Node* node = Node::Create();
  EXPECT_EQ(node->GetReferenceCount(), 1u) << "held by the pool";
  scene->AddChild(node);
  EXPECT_EQ(node->GetReferenceCount(), 2u);
  Node* child = Node::Create();
  node->AddChild(child);
  Step();
  EXPECT_EQ(node->GetReferenceCount(), 1u) << "the pool let go at the end of the frame";
  EXPECT_EQ(Ref::LiveCount(), before + 2);
  node->RemoveFromParent();
  EXPECT_EQ(Ref::LiveCount(), before) << "removing the last owner frees the node and its child";

  Node* unowned = Node::Create();
  unowned->RunAction(RepeatForever::Create(RotateBy::Create(1.f, 10.f)));
  // Only the pool ever held this node, so the end of the frame frees it, even though its action
  // would never finish.
  Step();
  EXPECT_EQ(Ref::LiveCount(), before) << "an unowned node dies with its actions";
}

TEST_F(DirectorTest, ReplaceSceneExitsTheOldOneAndFreesItWithThePool) {
  Node* oldChild = AddNode();
  Scene* next = Scene::Create();
  Director::Instance().ReplaceScene(next);
  EXPECT_EQ(Director::Instance().GetRunningScene(), next);
  EXPECT_FALSE(oldChild->IsRunning());
  EXPECT_TRUE(next->IsRunning());
  // Read after the change but before the frame ends, while the old scene and its child are still
  // alive.
  const int64_t live = Ref::LiveCount();
  Step();
  EXPECT_EQ(Ref::LiveCount(), live - 2) << "old scene and its child";
  // The fixture's pointer still names the freed scene, so it is moved to the new one.
  scene = next;
}

TEST_F(DirectorTest, ScenesCoverTheView) {
  Director::Instance().SetViewSize({1920.f, 1080.f});
  Scene* wide = Scene::Create();
  EXPECT_EQ(wide->GetContentSize(), Size(1920.f, 1080.f));
  // View coordinates count y from the top and scene coordinates from the bottom: 1080 - 80 = 1000.
  EXPECT_EQ(Director::Instance().ConvertToScene({100.f, 80.f}), Vec2(100.f, 1000.f));
}

// A minimal application whose scene adds up the frame times it receives. The scheduled callback
// captures this, so no frame may run once the application is gone.
class CountingApp : public Application {
 public:
  bool ApplicationDidFinishLaunching() override {
    ++launches;
    Scene* s = Scene::Create();
    Node* n = Node::Create();
    s->AddChild(n);
    n->ScheduleUpdate();
    n->Schedule([this](float dt) { total += dt; }, "clock");
    Director::Instance().RunWithScene(s);
    return true;
  }
  void InitGLContextAttrs() override { SetGLContextAttrs({8, 8, 8, 8, 24, 8}); }
  int launches = 0;
  double total = 0;
};

TEST(HeadlessRunnerTest, StepsExactlyOneSixtiethAndSkipsFramesInTheBackground) {
  // The inner scope destroys the application and the runner before the last two checks, which
  // expect no instance and no object left over.
  const int64_t before = Ref::LiveCount();
  {
    HeadlessRunner runner({1280.f, 720.f});
    CountingApp app;
    EXPECT_EQ(Application::Instance(), &app);
    ASSERT_TRUE(runner.Launch(app));
    EXPECT_EQ(Application::GetGLContextAttrs().depthBits, 24);
    EXPECT_EQ(runner.GetDirector().GetViewSize(), Size(1280.f, 720.f));
    runner.StepFrames(60);
    EXPECT_NEAR(app.total, 1.0, 1e-5);
    runner.EnterBackground();
    EXPECT_FALSE(runner.GetDirector().IsAnimating());
    runner.StepFrames(30);
    EXPECT_NEAR(app.total, 1.0, 1e-5) << "no frames run in the background";
    runner.EnterForeground();
    runner.StepFrames(30);
    EXPECT_NEAR(app.total, 1.5, 1e-5);
    // The runner counts every frame asked for, 60 + 30 + 30 = 120, while the director counts only
    // the 90 that ran.
    EXPECT_EQ(runner.GetFrame(), 120u);
    EXPECT_EQ(runner.GetDirector().GetTotalFrames(), 90u);
  }
  EXPECT_EQ(Application::Instance(), nullptr);
  EXPECT_EQ(Ref::LiveCount(), before);
}

}  // namespace
