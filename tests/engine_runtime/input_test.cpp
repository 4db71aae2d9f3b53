/*
 * Sends touches and a key through the director and compares the order in which node handlers log
 * them. Nodes that take touches one by one are asked from the highest z down, and returning true
 * from began claims the touch; a swallowing claim hides it from everything below. A claimer then
 * receives the later phases of its touch wherever the finger goes. What nobody swallowed reaches
 * the table, which takes all its touches in one call. Hidden nodes are left out throughout.
 */
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "runtime_fixture.h"

using namespace eng;

namespace {

// A node that claims touches inside its world box and logs what it gets.
struct Button {
  Node* node;
  std::vector<std::string>* log;
};

class InputTest : public testing_runtime::RuntimeTest {
 protected:
  // The handlers keep a plain pointer to the node. That works because they are stored in the node
  // itself and are not needed once it is gone.
  Node* AddButton(const std::string& name, Rect box, int z = 0, Node* parent = nullptr, bool swallows = true) {
    Node* node = AddNode(parent, z);
    node->SetPosition(box.origin);
    node->SetContentSize(box.size);
    TouchOneByOneHandlers h;
    h.swallows = swallows;
    h.began = [this, node, name](Touch* t) {
      // Returning false leaves the touch to the nodes below. The test uses the world box, so a
      // button inside a moved parent is hit where it appears.
      if (!node->GetWorldBoundingBox().Contains(t->GetLocation())) return false;
      log.push_back(name + " began " + std::to_string(t->id));
      return true;
    };
    h.moved = [this, name](Touch* t) { log.push_back(name + " moved " + std::to_string(t->id)); };
    h.ended = [this, name](Touch* t) { log.push_back(name + " ended " + std::to_string(t->id)); };
    h.cancelled = [this, name](Touch* t) { log.push_back(name + " cancelled " + std::to_string(t->id)); };
    node->SetTouchOneByOne(h);
    return node;
  }
  Node* AddTable() {
    // A z of -5 puts the table below all buttons, which use 0 or more.
    Node* node = AddNode(nullptr, -5);
    // Builds the handler for one phase. The inner function copies the pointer to the phase name,
    // which stays valid because it is a literal. All ids of a call go into one line, so a batch
    // split into several calls would show as extra lines.
    auto record = [this](const char* what) {
      return [this, what](const std::vector<Touch*>& touches) {
        std::string line = std::string("table ") + what;
        for (Touch* t : touches) line += " " + std::to_string(t->id);
        log.push_back(line);
      };
    };
    node->SetTouchAllAtOnce({record("began"), record("moved"), record("ended"), record("cancelled")});
    return node;
  }
  // These points are already in scene coordinates; HandleViewTouches is the entry that converts
  // from the view.
  static void Touches(TouchPhase phase, std::vector<TouchPoint> points) {
    Director::Instance().HandleTouches(phase, points);
  }

  std::vector<std::string> log;
};

TEST_F(InputTest, TopmostClaimerSwallowsAndKeepsItsTouch) {
  AddButton("low", {0, 0, 100, 100}, 1);
  AddButton("high", {50, 50, 100, 100}, 2);
  AddTable();
  // Touch 1 at (75, 75) lies in both boxes and goes to high, which has the greater z. Touch 2 lies
  // only in low, and touch 3 in neither, so it is left for the table.
  Touches(TouchPhase::Began, {{1, {75, 75}}, {2, {10, 10}}, {3, {500, 500}}});
  // Touch 2 is not part of this event, so low must log no move.
  Touches(TouchPhase::Moved, {{1, {400, 400}}, {3, {510, 510}}});
  Touches(TouchPhase::Ended, {{1, {400, 400}}, {2, {10, 10}}, {3, {510, 510}}});
  EXPECT_EQ(log, (std::vector<std::string>{
                     "high began 1", "low began 2", "table began 3",
                     "high moved 1", "table moved 3",  // a claimed touch stays with its claimer off the button
                     "high ended 1", "low ended 2", "table ended 3"}));
  // Every touch that began has ended, so the dispatcher must not keep any claim.
  EXPECT_EQ(Director::Instance().GetEventDispatcher().GetActiveTouchCount(), 0u);
}

TEST_F(InputTest, HiddenSubtreesReceiveNothing) {
  Node* panel = AddNode(nullptr, 10);
  AddButton("inside", {0, 0, 200, 200}, 0, panel);
  AddButton("below", {0, 0, 200, 200}, 1);
  // Only the parent is hidden. The button inside still has its own visible flag set, so the
  // dispatcher has to consider the ancestors too.
  panel->SetVisible(false);
  Node* table = AddTable();
  table->SetVisible(false);
  // Touch 1 passes the hidden panel and reaches the button below. Touch 2 misses both buttons and
  // would belong to the table, but that is hidden, so nobody logs it.
  Touches(TouchPhase::Began, {{1, {20, 20}}, {2, {700, 20}}});
  Touches(TouchPhase::Ended, {{1, {20, 20}}, {2, {700, 20}}});
  EXPECT_EQ(log, (std::vector<std::string>{"below began 1", "below ended 1"}));
}

TEST_F(InputTest, ClaimerHiddenMidTouchIsCancelledNotEnded) {
  Node* button = AddButton("button", {0, 0, 100, 100});
  Touches(TouchPhase::Began, {{4, {10, 10}}});
  button->SetVisible(false);
  Touches(TouchPhase::Moved, {{4, {12, 12}}});
  Touches(TouchPhase::Ended, {{4, {12, 12}}});
  // The cancel comes once and closes the claim: neither the move nor the end is delivered after
  // it.
  EXPECT_EQ(log, (std::vector<std::string>{"button began 4", "button cancelled 4"}));
}

TEST_F(InputTest, NonSwallowingClaimSharesTheTouch) {
  AddButton("scroll", {0, 0, 300, 300}, 2, nullptr, /*swallows=*/false);
  AddButton("item", {0, 0, 100, 100}, 1);
  Touches(TouchPhase::Began, {{1, {10, 10}}});
  Touches(TouchPhase::Ended, {{1, {10, 10}}});
  // Both nodes claim the same touch, and both get its end, in the order in which they were asked.
  EXPECT_EQ(log, (std::vector<std::string>{"scroll began 1", "item began 1", "scroll ended 1", "item ended 1"}));
}

TEST_F(InputTest, HandlerMayDestroyNodesDuringDispatch) {
  Node* victim = AddButton("victim", {0, 0, 100, 100}, 1);
  // With z 5 this node is asked before the victim at z 1, so the victim is destroyed while the
  // same touch is still being offered around.
  Node* killer = AddNode(nullptr, 5);
  TouchOneByOneHandlers h;
  h.swallows = false;
  h.began = [&](Touch*) {
    victim->RemoveFromParent();  // the scene held the last reference
    return true;
  };
  // The node removes itself from within its own handler, so the dispatcher has to keep it alive
  // until the call returns.
  h.ended = [&](Touch*) { killer->RemoveFromParent(); };
  killer->SetTouchOneByOne(h);
  Touches(TouchPhase::Began, {{1, {10, 10}}});
  Touches(TouchPhase::Ended, {{1, {10, 10}}});
  EXPECT_TRUE(log.empty()) << "the removed button was not offered the touch";
  EXPECT_EQ(scene->GetChildrenCount(), 0u);
}

TEST_F(InputTest, ViewTouchesAreConvertedToScene) {
  Touch seen;
  Node* node = AddNode();
  node->SetTouchOneByOne({[&](Touch* t) {
                            // The touch is copied so that it can be examined after the handler has
                            // returned.
                            seen = *t;
                            return true;
                          },
                          nullptr, nullptr, nullptr, true});
  Director::Instance().HandleViewTouches(TouchPhase::Began, {{0, {30.f, 600.f}}});
  EXPECT_EQ(seen.GetLocation(), Vec2(30.f, 40.f)) << "640 px view: y 600 from the top is 40 from the bottom";
  EXPECT_EQ(ViewToScene({0.f, 0.f}, {960.f, 640.f}), Vec2(0.f, 640.f));
  // Ends touch 0, so the claim made above does not stay behind in the dispatcher.
  Director::Instance().HandleViewTouches(TouchPhase::Cancelled, {{0, {30.f, 600.f}}});
}

TEST_F(InputTest, BackKeyReachesShownListenersOnly) {
  std::vector<KeyCode> keys;
  Node* shown = AddNode();
  shown->SetKeyReleased([&](KeyCode k) { keys.push_back(k); });
  Node* hidden = AddNode();
  hidden->SetKeyReleased([&](KeyCode k) { keys.push_back(k); });
  hidden->SetVisible(false);
  Director::Instance().HandleKeyReleased(KeyCode::Back);
  // Both listeners would add the same key, so a single entry shows that the hidden one was
  // skipped.
  EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back}));
}

}  // namespace
