#pragma once
// The base of every action: something that changes a node over time.
//
// Time: an action run with Node::RunAction starts at once (it reads its
// starting values from the node then) and advances by each frame's dt from
// the next director step on. A 1-second action at 1/60 s per frame reaches
// its end on the 60th step and is removed on that step.
//
// Ownership: Create() functions return autoreleased actions. The action
// manager retains an action while it runs and releases it when it ends or
// is stopped; composites (Sequence, Spawn, Repeat, RepeatForever) retain
// their parts. Keep your own Retain() to run the same action again later.
// An action runs on one target at a time.

#include <cstdint>

#include "engine/base/ref.h"

namespace eng {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  // Binds the action to `target` and (re)starts it from the beginning.
  virtual void StartWithTarget(Node* target);
  // Ends the action early or after its last update; forgets the target.
  virtual void Stop();
  // Advances by `dt` seconds.
  virtual void Step(float dt) = 0;
  // Applies the state at fraction `t` (0..1) of the action's time.
  virtual void Update(float t);
  // True once the action has nothing more to do (never for RepeatForever).
  virtual bool IsDone() const { return true; }

  // Null when the action is not running.
  Node* GetTarget() const { return m_target; }
  int GetTag() const { return m_tag; }
  void SetTag(int tag) { m_tag = tag; }

 protected:
  Action() = default;
  ~Action() override = default;

  Node* m_target = nullptr;  // not retained: a dying node stops its actions first

 private:
  int m_tag = kInvalidTag;
};

// An action with a fixed duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
 public:
  float GetDuration() const { return m_duration; }
  // Seconds since the start (may pass the duration on the last step).
  double GetElapsed() const { return m_elapsed; }

  void StartWithTarget(Node* target) override;
  void Step(float dt) override;
  bool IsDone() const override { return m_finished; }

  // Slack for the comparison of summed float frame times with durations.
  static constexpr double kTimeEpsilon = 1e-6;

 protected:
  FiniteTimeAction() = default;
  explicit FiniteTimeAction(float duration) { SetDuration(duration); }
  void SetDuration(float duration);

 private:
  float m_duration = 0.f;
  double m_elapsed = 0.0;
  bool m_finished = false;
};

}  // namespace eng
