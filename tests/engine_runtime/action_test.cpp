/*
 * Runs actions on nodes for a counted number of fixed frames, sixty to the second, and checks
 * position, rotation, scale and opacity on exact frames. RunAction hands an action to its node,
 * Step advances it, and the node drops it on the frame it finishes; a test that looks at an action
 * after that has to retain it first. Single actions, sequences, repeats and parallel groups are
 * covered, then stopping, running again, and nodes that are outside the scene or removed by their
 * own callback.
 */
#include <cmath>
#include <functional>

#include "engine/action/actions.h"
#include "runtime_fixture.h"

using namespace eng;

namespace {

class ActionTest : public testing_runtime::RuntimeTest {};

TEST_F(ActionTest, SequenceOfMoveDelayAndFadeReachesEachValueOnItsFrame) {
  Node* node = AddNode();
  // The parts take 30, 15 and 15 frames: the move covers frames 1 to 30, the delay 31 to 45 and
  // the fade 46 to 60. The steps below stop on either side of each border to catch a part that is
  // one frame early or late.
  node->RunAction(Sequence::Create({MoveTo::Create(0.5f, {100.f, 0.f}), DelayTime::Create(0.25f),
                                    FadeTo::Create(0.25f, 0)}));
  Step(29);
  EXPECT_LT(node->GetPosition().x, 100.f) << "the move ends on frame 30, not before";
  Step(1);
  EXPECT_EQ(node->GetPosition(), Vec2(100.f, 0.f)) << "frame 30";
  Step(15);
  EXPECT_EQ(node->GetOpacity(), 255) << "frame 45: the delay just ended, the fade has not begun";
  Step(1);
  EXPECT_LT(node->GetOpacity(), 255) << "frame 46";
  Step(6);
  // The fade loses 17 of 255 per frame, so after 7 of its 15 frames 255 * 8 / 15 = 136 is left.
  EXPECT_NEAR(node->GetOpacity(), 136, 1) << "frame 52: 7 of 15 fade frames";
  Step(7);
  EXPECT_GT(node->GetOpacity(), 0) << "frame 59";
  EXPECT_EQ(node->GetNumberOfRunningActions(), 1u);
  Step(1);
  EXPECT_EQ(node->GetOpacity(), 0) << "frame 60";
  EXPECT_EQ(node->GetNumberOfRunningActions(), 0u) << "a finished action is removed on its last frame";
}

TEST_F(ActionTest, EachActionEndsExactlyOnItsTarget) {
  struct Case {
    const char* name;
    // A function, so that each action is created just before it runs. One created along with the
    // table would be let go by the pool during the first row's frames.
    std::function<Action*()> make;
    std::function<void(Node*)> check;
  };
  // Each row starts at (10, 20), rotated by 45, with opacity 100. MoveBy therefore ends at (10 -
  // 30, 20 + 12) = (-20, 32) and RotateBy at 45 - 45 = 0. These two add to a starting value and
  // are compared with a tolerance; the others must hit their target exactly.
  const Case cases[] = {
      {"MoveBy", [] { return MoveBy::Create(1.f, {-30.f, 12.f}); },
       [](Node* n) { EXPECT_NEAR(n->GetPosition().x, 10.f - 30.f, 1e-4f); EXPECT_NEAR(n->GetPosition().y, 32.f, 1e-4f); }},
      {"ScaleTo", [] { return ScaleTo::Create(1.f, 2.f, 0.5f); },
       [](Node* n) { EXPECT_EQ(n->GetScaleX(), 2.f); EXPECT_EQ(n->GetScaleY(), 0.5f); }},
      {"RotateTo", [] { return RotateTo::Create(1.f, 270.f); }, [](Node* n) { EXPECT_EQ(n->GetRotation(), 270.f); }},
      {"RotateBy", [] { return RotateBy::Create(1.f, -45.f); },
       [](Node* n) { EXPECT_NEAR(n->GetRotation(), 45.f - 45.f, 1e-4f); }},
      {"FadeOut", [] { return FadeOut::Create(1.f); }, [](Node* n) { EXPECT_EQ(n->GetOpacity(), 0); }},
      {"FadeIn", [] { return FadeIn::Create(1.f); }, [](Node* n) { EXPECT_EQ(n->GetOpacity(), 255); }},
      {"BezierTo", [] { return BezierTo::Create(1.f, {0.f, 100.f}, {100.f, 100.f}, {200.f, -50.f}); },
       [](Node* n) { EXPECT_EQ(n->GetPosition(), Vec2(200.f, -50.f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = AddNode();
    node->SetPosition(10.f, 20.f);
    node->SetRotation(45.f);
    node->SetOpacity(100);
    Action* action = node->RunAction(c.make());
    // The node lets go of the action on its last frame, and IsDone is read after that.
    action->Retain();
    Step(59);
    EXPECT_FALSE(action->IsDone());
    Step(1);
    EXPECT_TRUE(action->IsDone());
    c.check(node);
    action->Release();
    node->RemoveFromParent();
  }
}

TEST_F(ActionTest, BezierFollowsTheCubicFromTheStartingPosition) {
  Node* node = AddNode();
  node->SetPosition(10.f, 10.f);
  node->RunAction(BezierTo::Create(1.f, {10.f, 200.f}, {300.f, 200.f}, {300.f, 10.f}));
  Step(30);
  // Halfway the four points weigh 1/8, 3/8, 3/8 and 1/8, so x = (10 + 30 + 900 + 300) / 8 = 155
  // and y = (10 + 600 + 600 + 10) / 8 = 152.5. The first point is where the node stood when the
  // action began; Create is not given it.
  Vec2 expected = BezierTo::PointAt({10.f, 10.f}, {10.f, 200.f}, {300.f, 200.f}, {300.f, 10.f}, 0.5f);
  EXPECT_NEAR(node->GetPosition().x, expected.x, 0.01f);
  EXPECT_NEAR(node->GetPosition().y, expected.y, 0.01f);
  // Fixed numbers check PointAt itself, which the two comparisons above take for granted.
  EXPECT_NEAR(expected.x, 155.f, 1e-3f);
  EXPECT_NEAR(expected.y, 152.5f, 1e-3f);
}

TEST_F(ActionTest, RepeatRunsItsCountAndCarriesTimeAcrossRounds) {
  Node* node = AddNode();
  int calls = 0;
  // One round is 15 frames, as the call takes no time, so the calls fall on frames 15, 30 and 45.
  // A round that began a frame late would push the third call past frame 45.
  node->RunAction(
      Repeat::Create(Sequence::Create({MoveBy::Create(0.25f, {10.f, 0.f}), CallFunc::Create([&] { ++calls; })}), 3));
  Step(15);
  EXPECT_EQ(calls, 1);
  Step(30);
  EXPECT_EQ(calls, 3) << "frame 45";
  EXPECT_NEAR(node->GetPosition().x, 30.f, 1e-3f);
  Step(60);
  EXPECT_EQ(calls, 3) << "no fourth round";
  EXPECT_EQ(node->GetNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverIsNeverDone) {
  Node* node = AddNode();
  int calls = 0;
  Action* forever = node->RunAction(
      RepeatForever::Create(Sequence::Create({DelayTime::Create(0.25f), CallFunc::Create([&] { ++calls; })})));
  Step(600);
  EXPECT_FALSE(forever->IsDone());
  // 600 frames / 15 = 40. If every round lost one frame, there would be only 37 calls.
  EXPECT_EQ(calls, 40) << "one call per quarter second for ten seconds";
  EXPECT_EQ(node->GetNumberOfRunningActions(), 1u);
  node->StopAction(forever);
  EXPECT_EQ(node->GetNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StoppingPartWayLeavesTheNodeWhereItWas) {
  Node* node = AddNode();
  Action* move = MoveTo::Create(1.f, {60.f, 0.f});
  move->SetTag(5);
  node->RunAction(move);
  node->RunAction(RotateBy::Create(1.f, 90.f));
  Step(30);
  EXPECT_EQ(node->GetActionByTag(5), move);
  node->StopActionByTag(5);
  EXPECT_EQ(node->GetActionByTag(5), nullptr);
  Step(60);
  // Half of the 60 units were covered in 30 frames, and stopping neither jumps to the target nor
  // goes back to the start.
  EXPECT_NEAR(node->GetPosition().x, 30.f, 1e-3f);
  EXPECT_NEAR(node->GetRotation(), 90.f, 1e-3f) << "the other action ran on";
}

TEST_F(ActionTest, ActionsOfNodesOutsideTheSceneWaitUntilTheyEnter) {
  Node* node = Node::Create();
  // The pool drops its reference at the end of the frame, so without this the node would be gone
  // after the first Step.
  node->Retain();
  node->RunAction(MoveBy::Create(0.5f, {50.f, 0.f}));
  Step(60);
  EXPECT_EQ(node->GetPosition().x, 0.f);
  // The scene takes its reference before the test gives up its own; the other order would free the
  // node. The move then needs its full 30 frames, so none of the time spent outside counted.
  scene->AddChild(node);
  node->Release();
  Step(30);
  EXPECT_NEAR(node->GetPosition().x, 50.f, 1e-3f);
}

TEST_F(ActionTest, CallbackMayStopActionsAndRemoveItsOwnNode) {
  Node* node = AddNode();
  Node* other = AddNode();
  other->RunAction(MoveBy::Create(1.f, {1.f, 0.f}));
  int after = 0;
  // The callback runs from inside the very sequence it stops, on the node it removes, so both must
  // last until it returns. The next CallFunc takes no time and would otherwise follow in the same
  // frame.
  node->RunAction(Sequence::Create({DelayTime::Create(0.1f), CallFunc::Create([&] {
                                      other->StopAllActions();
                                      node->StopAllActions();
                                      node->RemoveFromParent();  // the last reference goes
                                    }),
                                    CallFunc::Create([&] { ++after; })}));
  node->RunAction(MoveBy::Create(1.f, {1.f, 0.f}));
  Step(120);
  EXPECT_EQ(after, 0) << "the sequence stopped with its node";
  EXPECT_EQ(scene->GetChildrenCount(), 1u);
  EXPECT_EQ(other->GetNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RetainedActionCanRunAgain) {
  Node* node = AddNode();
  Action* fade = FadeOut::Create(0.5f);
  fade->Retain();  // this test releases it below
  node->RunAction(fade);
  Step(30);
  EXPECT_EQ(node->GetOpacity(), 0);
  node->SetOpacity(255);
  // The second run starts over from the opacity set above, so 15 of 30 frames leave about half of
  // 255.
  node->RunAction(fade);
  Step(15);
  EXPECT_NEAR(node->GetOpacity(), 128, 1);
  Step(15);
  EXPECT_EQ(node->GetOpacity(), 0);
  fade->Release();
}

TEST_F(ActionTest, SpawnRunsPartsTogetherForTheLongest) {
  Node* node = AddNode();
  // The move is over on frame 30 and the scaling on frame 60. The node counts both as one action,
  // which stays until the longer part ends.
  node->RunAction(Spawn::Create({MoveTo::Create(0.5f, {50.f, 0.f}), ScaleTo::Create(1.f, 3.f)}));
  Step(30);
  EXPECT_EQ(node->GetPosition().x, 50.f);
  EXPECT_LT(node->GetScale(), 3.f);
  EXPECT_EQ(node->GetNumberOfRunningActions(), 1u);
  Step(30);
  EXPECT_EQ(node->GetScale(), 3.f);
  EXPECT_EQ(node->GetNumberOfRunningActions(), 0u);
}

}  // namespace
