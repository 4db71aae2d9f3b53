/*
 * Turns touch and key events into handler calls on scene nodes. For each event Collect walks the
 * tree and ListenerList holds the matches, topmost first, while handlers run. Began creates a
 * TouchState for a new id and notes which nodes claim it; Continued serves later phases to those
 * claimers and erases the state once the touch ends. Both finish with DeliverAll for the touches
 * that were not swallowed. The touch map is what lasts between events, and its claimers are plain
 * pointers, so a dying node has to pass through ForgetNode.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>

namespace eng {
namespace {

// Shown, running listeners below `node` (included) in drawing order.
template <class Pred>
void Collect(Node* node, Pred&& wants, std::vector<Node*>& out) {
  if (!node->IsVisible()) return;
  const std::vector<Node*>& children = node->GetChildren();
  size_t i = 0;
  // Children with a negative z order are drawn beneath their parent and so come before it. This
  // relies on the children being sorted by z order: with -1, 0 and 2 the result is -1, node, 0, 2,
  // which ListenerList reverses to 2, 0, node, -1.
  for (; i < children.size() && children[i]->GetLocalZOrder() < 0; ++i) Collect(children[i], wants, out);
  if (wants(node)) out.push_back(node);
  for (; i < children.size(); ++i) Collect(children[i], wants, out);
}

// Retains the listeners of one event so that handlers may destroy nodes
// while the event is still being delivered.
class ListenerList {
 public:
  template <class Pred>
  ListenerList(Node* root, Pred&& wants) {
    if (root) Collect(root, wants, m_nodes);
    std::reverse(m_nodes.begin(), m_nodes.end());  // topmost first
    for (Node* n : m_nodes) n->Retain();           // released in the destructor
  }
  ~ListenerList() {
    for (Node* n : m_nodes) n->Release();
  }
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;
  const std::vector<Node*>& Nodes() const { return m_nodes; }

 private:
  std::vector<Node*> m_nodes;
};

// Still able to listen: an earlier handler of the same event may have
// hidden or removed it.
bool CanListen(const Node* node) { return node->IsRunning() && node->IsEffectivelyVisible(); }

bool HasOneByOne(const Node* n) { return n->GetTouchOneByOne() != nullptr; }
bool HasAllAtOnce(const Node* n) { return n->GetTouchAllAtOnce() != nullptr; }

void DeliverAll(Node* root, TouchPhase phase, const std::vector<Touch*>& touches) {
  if (touches.empty() || !root) return;
  // Gathered after the one-by-one handlers have run, so nodes they hid are left out and nodes they
  // added can take part.
  ListenerList listeners(root, HasAllAtOnce);
  for (Node* node : listeners.Nodes()) {
    if (!CanListen(node) || !node->GetTouchAllAtOnce()) continue;
    // A copy: the handler may replace the node's handlers.
    TouchAllAtOnceHandlers handlers = *node->GetTouchAllAtOnce();
    const auto& fn = phase == TouchPhase::Began   ? handlers.began
                     : phase == TouchPhase::Moved ? handlers.moved
                     : phase == TouchPhase::Ended ? handlers.ended
                                                  : handlers.cancelled;
    if (fn) fn(touches);
  }
}

}  // namespace

const Touch* EventDispatcher::FindTouch(int id) const {
  auto it = m_touches.find(id);
  return it == m_touches.end() ? nullptr : &it->second->touch;
}

void EventDispatcher::DispatchTouches(Node* root, TouchPhase phase, const std::vector<TouchPoint>& points) {
  if (points.empty()) return;
  if (phase == TouchPhase::Began) {
    Began(root, points);
  } else {
    Continued(root, phase, points);
  }
}

void EventDispatcher::Began(Node* root, const std::vector<TouchPoint>& points) {
  std::vector<TouchPoint> stale;
  for (const TouchPoint& p : points) {
    auto it = m_touches.find(p.id);
    // Uses the last known location, so the cancelled touch does not jump to where the new one
    // begins.
    if (it != m_touches.end()) stale.push_back({p.id, it->second->touch.location});
  }
  // Must come before the loop below: Continued erases the old states, and an id still in the map
  // would be skipped there as a duplicate.
  if (!stale.empty()) Continued(root, TouchPhase::Cancelled, stale);

  std::vector<Touch*> unswallowed;
  {
    ListenerList listeners(root, HasOneByOne);
    for (const TouchPoint& p : points) {
      // Gives a null slot for an id not yet in the map. The state lives on the heap, so pointers
      // to its touch stay good while further ids are inserted.
      auto& slot = m_touches[p.id];
      if (slot) continue;  // the same id twice in one event
      slot = std::make_unique<TouchState>();
      TouchState* state = slot.get();
      state->touch.id = p.id;
      state->touch.location = state->touch.previous = state->touch.start = p.location;
      for (Node* node : listeners.Nodes()) {
        // Checked again for each touch, since a handler called for an earlier one may have hidden
        // the node or taken its handlers away.
        if (!CanListen(node) || !node->GetTouchOneByOne()) continue;
        TouchOneByOneHandlers handlers = *node->GetTouchOneByOne();  // may be replaced by the call
        if (!handlers.began || !handlers.began(&state->touch)) continue;
        state->claimers.push_back(node);
        if (handlers.swallows) {
          state->swallowed = true;
          break;
        }
      }
      if (!state->swallowed) unswallowed.push_back(&state->touch);
    }
  }
  DeliverAll(root, TouchPhase::Began, unswallowed);
}

void EventDispatcher::Continued(Node* root, TouchPhase phase, const std::vector<TouchPoint>& points) {
  const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  std::vector<TouchState*> states;
  std::vector<Touch*> unswallowed;
  // All positions are updated before a handler runs, so a handler that looks at another touch of
  // this event sees its new place.
  for (const TouchPoint& p : points) {
    auto it = m_touches.find(p.id);
    if (it == m_touches.end()) continue;
    TouchState* state = it->second.get();
    // When an id appears twice the first point counts; a second update would overwrite `previous`
    // with a location from this same event.
    if (std::find(states.begin(), states.end(), state) != states.end()) continue;
    state->touch.previous = state->touch.location;
    state->touch.location = p.location;
    states.push_back(state);
  }

  for (TouchState* state : states) {
    // Claimers are re-read each round: a handler may destroy another claimer.
    std::vector<Node*> claimers = state->claimers;
    for (Node* node : claimers) node->Retain();  // released below
    for (Node* node : claimers) {
      if (std::find(state->claimers.begin(), state->claimers.end(), node) == state->claimers.end()) continue;
      // A claimer that has left the running scene gets no call at all, not even "cancelled".
      if (!node->IsRunning() || !node->GetTouchOneByOne()) continue;
      TouchOneByOneHandlers handlers = *node->GetTouchOneByOne();
      bool shown = node->IsEffectivelyVisible();
      if (phase == TouchPhase::Moved) {
        if (shown && handlers.moved) handlers.moved(&state->touch);
      } else if (phase == TouchPhase::Ended && shown) {
        if (handlers.ended) handlers.ended(&state->touch);
      } else if (ending) {
        if (handlers.cancelled) handlers.cancelled(&state->touch);
      }
    }
    // The last Release may destroy a node, whose destructor then edits state->claimers; walking
    // the copy keeps this loop unaffected.
    for (Node* node : claimers) node->Release();
    if (!state->swallowed) unswallowed.push_back(&state->touch);
  }
  DeliverAll(root, phase, unswallowed);

  // Erasing waits until DeliverAll is done, because `unswallowed` points into these states.
  if (ending) {
    for (TouchState* state : states) m_touches.erase(state->touch.id);
  }
}

// Each listener that is still shown gets the key; unlike a touch, it cannot be claimed or
// swallowed.
void EventDispatcher::DispatchKeyReleased(Node* root, KeyCode key) {
  ListenerList listeners(root, [](const Node* n) { return n->GetKeyReleased() != nullptr; });
  for (Node* node : listeners.Nodes()) {
    if (!CanListen(node) || !node->GetKeyReleased()) continue;
    std::function<void(KeyCode)> handler = *node->GetKeyReleased();
    if (handler) handler(key);
  }
}

// Compares the pointer without following it, as the node is being destroyed. A swallowed touch
// stays swallowed after losing its claimer, so the rest of it reaches no one.
void EventDispatcher::ForgetNode(const Node* node) {
  for (auto& [id, state] : m_touches) {
    std::erase(state->claimers, node);
  }
}

// Must not be called from a touch handler: Began and Continued hold plain pointers to the states
// destroyed here.
void EventDispatcher::Reset() { m_touches.clear(); }

}  // namespace eng
