#pragma once
// Actions made of other actions, and the plain wait.
//
// Composites retain their parts for their own lifetime. Time carries over
// inside them: when one part ends part-way through a frame, the rest of that
// frame's time goes to the next part, so a sequence of 0.5 s + 0.5 s ends on
// the same frame as a single 1 s action.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/action/action.h"

namespace eng {

class DelayTime : public FiniteTimeAction {
 public:
  static DelayTime* Create(float seconds);

 protected:
  explicit DelayTime(float seconds) : FiniteTimeAction(seconds) {}
};

// Runs its parts one after the other. Null parts are skipped.
class Sequence : public FiniteTimeAction {
 public:
  static Sequence* Create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* Create(const std::vector<FiniteTimeAction*>& actions);
  template <class... A>
  static Sequence* Create(FiniteTimeAction* first, A*... rest) {
    return Create(std::vector<FiniteTimeAction*>{first, rest...});
  }
  void StartWithTarget(Node* target) override;
  void Stop() override;
  void Update(float t) override;

 protected:
  explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
  ~Sequence() override;

 private:
  std::vector<FiniteTimeAction*> m_actions;  // retained
  std::vector<double> m_starts;              // start of each part, seconds
  size_t m_current = 0;                      // first part not yet finished
  bool m_currentStarted = false;
};

// Runs its parts together; lasts as long as the longest.
class Spawn : public FiniteTimeAction {
 public:
  static Spawn* Create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* Create(const std::vector<FiniteTimeAction*>& actions);
  template <class... A>
  static Spawn* Create(FiniteTimeAction* first, A*... rest) {
    return Create(std::vector<FiniteTimeAction*>{first, rest...});
  }
  void StartWithTarget(Node* target) override;
  void Stop() override;
  void Update(float t) override;

 protected:
  explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
  ~Spawn() override;

 private:
  std::vector<FiniteTimeAction*> m_actions;  // retained
  std::vector<bool> m_finished;
};

// Runs `action` `times` times in a row (restarting it each time).
class Repeat : public FiniteTimeAction {
 public:
  static Repeat* Create(FiniteTimeAction* action, unsigned times);
  void StartWithTarget(Node* target) override;
  void Stop() override;
  void Update(float t) override;
  unsigned GetCompletedCount() const { return m_completed; }

 protected:
  Repeat(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;

 private:
  FiniteTimeAction* m_inner;  // retained
  unsigned m_times;
  unsigned m_completed = 0;
  bool m_innerStarted = false;
};

// Restarts `action` each time it ends, for as long as it runs; never done.
class RepeatForever : public Action {
 public:
  static RepeatForever* Create(FiniteTimeAction* action);
  void StartWithTarget(Node* target) override;
  void Stop() override;
  void Step(float dt) override;
  bool IsDone() const override { return false; }
  FiniteTimeAction* GetInnerAction() const { return m_inner; }

 protected:
  explicit RepeatForever(FiniteTimeAction* action);
  ~RepeatForever() override;

 private:
  FiniteTimeAction* m_inner;  // retained
};

// Calls a function once, instantly. The function may stop actions or remove
// nodes, its own target included.
class CallFunc : public FiniteTimeAction {
 public:
  static CallFunc* Create(std::function<void()> function);
  void StartWithTarget(Node* target) override;
  void Update(float t) override;

 protected:
  explicit CallFunc(std::function<void()> function) : m_function(std::move(function)) {}

 private:
  std::function<void()> m_function;
  bool m_called = false;
};

}  // namespace eng
