#pragma once
// Delivers touches and key releases to the nodes of the running scene.
//
// Listeners are nodes with handlers (Node::SetTouchOneByOne,
// SetTouchAllAtOnce, SetKeyReleased) that are running and shown, with every
// ancestor shown; a hidden subtree receives nothing. Listeners are gathered
// for each event in drawing order and asked topmost (drawn last) first.
//
// Touches:
// - Began: each new touch is offered to the one-by-one listeners in turn.
//   One that returns true claims it and then gets that touch's moves and its
//   end; a claim by a swallowing listener (the default) stops the offer, so
//   the touch reaches no other listener at all. A non-swallowing claimer
//   shares the touch with the listeners below it.
// - All-at-once listeners then get one call with the touches of the event
//   that were not swallowed (none: no call).
// - Moved/ended/cancelled go to the touch's claimers and, when it was not
//   swallowed, to the all-at-once listeners shown at that moment. A claimer
//   hidden before the touch ends gets "cancelled" instead of "ended" (so a
//   pressed button lets go without firing); moves to it are dropped.
// - Events for ids that are not down are ignored; a "began" for an id that
//   is already down cancels the old touch first.
//
// Touch objects belong to the dispatcher and stay valid from the touch's
// began until its ended/cancelled has been delivered. Handlers may add,
// remove, hide or destroy nodes, their own included.

#include <map>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/touch.h"
#include "engine/scene/node.h"

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One touch of an event: its id and where it is.
struct TouchPoint {
  int id = 0;
  Vec2 location;
};

class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // `points` are in scene space; `root` is the running scene (null: the
  // touches are tracked but reach no one).
  void DispatchTouches(Node* root, TouchPhase phase, const std::vector<TouchPoint>& points);
  void DispatchKeyReleased(Node* root, KeyCode key);

  // A dying node drops its claims (called from Node's destructor).
  void ForgetNode(const Node* node);
  // Forgets every touch in flight without telling anyone.
  void Reset();
  size_t GetActiveTouchCount() const { return m_touches.size(); }
  // The touch with `id` while it is down, else null.
  const Touch* FindTouch(int id) const;

 private:
  struct TouchState {
    Touch touch;
    std::vector<Node*> claimers;  // not retained; ForgetNode removes the dead
    bool swallowed = false;
  };

  void Began(Node* root, const std::vector<TouchPoint>& points);
  void Continued(Node* root, TouchPhase phase, const std::vector<TouchPoint>& points);

  std::map<int, std::unique_ptr<TouchState>> m_touches;
};

}  // namespace eng
