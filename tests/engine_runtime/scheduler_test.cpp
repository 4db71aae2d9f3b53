/*
 * Checks when scheduled work runs, in which order, and what stops it. The node tests schedule
 * through nodes and advance the director in steps of 1/60 s; the table test ticks a scheduler of
 * its own, with no node involved. Callbacks write to locals of the test body captured by
 * reference, so stepping must happen while those are alive.
 */
#include <functional>

#include "engine/core/scheduler.h"
#include "runtime_fixture.h"

using namespace eng;
using testing_runtime::RecordingNode;

namespace {

class SchedulerTest : public testing_runtime::RuntimeTest {};

// Runs a function from its per-frame update.
class HookNode : public Node {
 public:
  static HookNode* Create(std::function<void(HookNode*)> hook) {
    auto* node = new HookNode();
    node->m_hook = std::move(hook);
    node->Autorelease();
    return node;
  }
  // Counts before calling the hook, because the hook may remove this node and also expects the
  // current run to be included: it reads 1 in the first frame.
  void Update(float) override {
    ++updates;
    if (m_hook) m_hook(this);
  }
  int updates = 0;

 private:
  std::function<void(HookNode*)> m_hook;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
  std::vector<std::string> log;
  const struct { const char* name; int priority; } entries[] = {{"b0", 0}, {"c1", 1}, {"a-1", -1}, {"d0", 0}};
  for (const auto& e : entries) {
    auto* node = RecordingNode::Create(e.name, &log);
    scene->AddChild(node);
    node->ScheduleUpdate(e.priority);
  }
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a-1", "b0", "d0", "c1"}));
}

TEST_F(SchedulerTest, HiddenNodesUpdateAndDetachedOnesDoNot) {
  std::vector<std::string> log;
  auto* hiddenParent = Node::Create();
  hiddenParent->SetVisible(false);
  scene->AddChild(hiddenParent);
  auto* hidden = RecordingNode::Create("hidden", &log);
  hiddenParent->AddChild(hidden);
  hidden->ScheduleUpdate();
  auto* detached = RecordingNode::Create("detached", &log);
  detached->Retain();
  // An update scheduled outside the scene is remembered but does not run. Adding the node starts
  // it without a second ScheduleUpdate; the Retain keeps the parentless node alive until then.
  detached->ScheduleUpdate();
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"hidden"}));
  scene->AddChild(detached);
  detached->Release();
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"hidden", "hidden", "detached"}));
}

TEST_F(SchedulerTest, CallbacksMayRemoveOthersAndThemselvesAndAddNewNodes) {
  HookNode* victim = HookNode::Create(nullptr);
  HookNode* added = nullptr;
  // All three nodes share one priority and killer is scheduled first, so victim is gone before its
  // own turn in the same pass, which must skip it.
  HookNode* killer = HookNode::Create([&](HookNode* self) {
    if (self->updates != 1) return;
    victim->RemoveFromParent();  // frees it: only the scene held it
    victim = nullptr;
    added = HookNode::Create(nullptr);
    scene->AddChild(added);
    added->ScheduleUpdate();
  });
  HookNode* suicidal = HookNode::Create([](HookNode* self) { self->RemoveFromParent(); });
  for (HookNode* n : {killer, victim, suicidal}) {
    scene->AddChild(n);
    n->ScheduleUpdate();
  }
  Step();
  EXPECT_EQ(victim, nullptr);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->updates, 0) << "work scheduled during a frame starts on the next";
  EXPECT_EQ(scene->GetChildrenCount(), 2u) << "killer and the new node";
  Step();
  EXPECT_EQ(added->updates, 1);
  EXPECT_EQ(killer->updates, 2);
}

TEST_F(SchedulerTest, KeyedCallbacksHonourDelayIntervalAndRepeat) {
  Node* node = AddNode();
  std::vector<uint64_t> frames;
  // The total does not yet include the frame being run, hence the + 1. Two repeats make three
  // runs.
  node->Schedule([&](float) { frames.push_back(Director::Instance().GetTotalFrames() + 1); }, "tick", 0.5f, 2,
                 0.25f);
  Step(120);
  EXPECT_EQ(frames, (std::vector<uint64_t>{15, 45, 75})) << "after 0.25 s, then every 0.5 s, two repeats";
  EXPECT_FALSE(node->IsScheduled("tick"));

  int once = 0;
  node->ScheduleOnce([&](float) { ++once; }, 0.f, "once");
  Step(3);
  EXPECT_EQ(once, 1);
}

// Frames (from 1, each 1/60 s) on which a keyed callback runs, for each
// combination of delay, interval and repeat; an interval of 0 means once
// per frame, also on the frame the delay ends.
TEST_F(SchedulerTest, DelayIntervalRepeatTable) {
  // Repeat counts the runs after the first, and -1 goes on without end. Without a delay the first
  // run waits one interval (frame 30 for 0.5 s); with a delay it comes when the delay ends (frame
  // 15 for 0.25 s), not an interval later.
  struct Case {
    const char* name;
    float delay;
    float interval;
    int repeat;
    int run;  // frames stepped
    std::vector<int> frames;
  } cases[] = {
      {"no delay, every frame, two repeats", 0.f, 0.f, 2, 30, {1, 2, 3}},
      {"delay, every frame, two repeats", 0.25f, 0.f, 2, 30, {15, 16, 17}},
      {"delay, every frame, no repeat", 0.25f, 0.f, 0, 30, {15}},
      {"delay, every frame, forever", 0.1f, 0.f, -1, 10, {6, 7, 8, 9, 10}},
      {"delay, then every half second", 0.25f, 0.5f, 2, 90, {15, 45, 75}},
      {"delay, then every half second, forever", 0.1f, 0.5f, -1, 70, {6, 36, 66}},
      {"no delay, every half second, one repeat", 0.f, 0.5f, 1, 90, {30, 60}},
      {"delay and interval of one frame", 1.f / 60.f, 1.f / 60.f, 2, 30, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Scheduler scheduler;
    std::vector<int> frames;
    int frame = 0;
    int owner = 0;
    // The arguments go interval, repeat, delay, unlike the fields of Case. The owner is just an
    // address that goes with the key, so a local int will do.
    scheduler.Schedule([&](float) { frames.push_back(frame); }, &owner, "k", c.interval, c.repeat, c.delay);
    // The loop counts in the very variable the callback reads, so a run is recorded under its
    // tick's number. Fifteen ticks must count as 0.25 s despite float rounding, or the run would
    // slip to frame 16.
    for (frame = 1; frame <= c.run; ++frame) scheduler.Tick(1.f / 60.f);
    EXPECT_EQ(frames, c.frames) << c.name << " (delay " << c.delay << ", interval " << c.interval << ", repeat "
                                << c.repeat << ")";
  }
}

TEST_F(SchedulerTest, CallbackCanUnscheduleAndRescheduleItself) {
  Node* node = AddNode();
  int first = 0, second = 0;
  node->Schedule(
      [&](float) {
        ++first;
        node->Schedule([&](float) { ++second; }, "k");  // replaces the running callback
      },
      "k");
  // The replacement starts on the frame after it was scheduled: frame 1 runs the first callback,
  // frames 2 and 3 the second.
  Step(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  node->Unschedule("k");
  Step(3);
  EXPECT_EQ(second, 2);
}

TEST_F(SchedulerTest, RemovingWithCleanupStopsScheduledWork) {
  auto* node = HookNode::Create(nullptr);
  scene->AddChild(node);
  node->ScheduleUpdate();
  int calls = 0;
  node->Schedule([&](float) { ++calls; }, "k");
  node->Retain();
  // Cleanup drops both the update and the keyed callback, so adding the node back revives neither.
  // The detached node in the earlier test differs: its update merely waited.
  node->RemoveFromParent(true);
  scene->AddChild(node);
  node->Release();
  Step(2);
  EXPECT_EQ(node->updates, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Director::Instance().GetScheduler().GetCallbackCount(), 0u);
}

}  // namespace
