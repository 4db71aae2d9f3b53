/*
 * Builds longer actions out of smaller ones: in order, side by side, or repeated a number of times
 * or without end. The finite composites turn their own fraction back into local seconds and drive
 * their parts through StartWithTarget, Update and Stop, not through Step. RepeatForever has no
 * duration, so it steps its inner action directly. A part's Update may run a callback that stops
 * the whole composite, which is why the target is checked again before going on to more work.
 */
#include "engine/action/composite_actions.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {
namespace {

constexpr double kEps = FiniteTimeAction::kTimeEpsilon;

// Dropping nulls here lets the constructors and every later loop use the parts without checking
// them.
std::vector<FiniteTimeAction*> WithoutNulls(const std::vector<FiniteTimeAction*>& actions) {
  std::vector<FiniteTimeAction*> kept;
  for (FiniteTimeAction* a : actions) {
    ENG_ASSERT(a && "null part of a composite action");
    if (a) kept.push_back(a);
  }
  return kept;
}

}  // namespace

DelayTime* DelayTime::Create(float seconds) {
  auto* action = new DelayTime(seconds);
  action->Autorelease();
  return action;
}

// --- Sequence ------------------------------------------------------------

Sequence* Sequence::Create(std::initializer_list<FiniteTimeAction*> actions) {
  return Create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::Create(const std::vector<FiniteTimeAction*>& actions) {
  auto* action = new Sequence(WithoutNulls(actions));
  action->Autorelease();
  return action;
}

// Each part's start is the sum of the durations before it: parts of 1, 0 and 2 s start at 0, 1 and
// 1, and the total is 3.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : m_actions(actions) {
  double total = 0.0;
  for (FiniteTimeAction* a : m_actions) {
    a->Retain();  // released in the destructor
    m_starts.push_back(total);
    total += a->GetDuration();
  }
  SetDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
  for (FiniteTimeAction* a : m_actions) a->Release();
}

void Sequence::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_current = 0;
  m_currentStarted = false;
}

void Sequence::Stop() {
  // At most one part is active. Earlier ones were stopped as they finished and later ones have not
  // been started.
  if (m_current < m_actions.size() && m_currentStarted) m_actions[m_current]->Stop();
  m_currentStarted = false;
  FiniteTimeAction::Stop();
}

// One call can pass through several parts. With parts of 0.5, 0 and 1 s, t = 0.4 gives local 0.6:
// the first gets its final Update(1), the instant one runs, and the third starts and gets (0.6 -
// 0.5) / 1 = 0.1.
void Sequence::Update(float t) {
  const double local = static_cast<double>(t) * GetDuration();
  while (m_target && m_current < m_actions.size()) {
    FiniteTimeAction* part = m_actions[m_current];
    const double start = m_starts[m_current];
    const double end = start + part->GetDuration();
    if (!m_currentStarted) {
      if (m_current > 0 && local + kEps < start && t < 1.f) return;
      part->StartWithTarget(m_target);
      m_currentStarted = true;
    }
    // At t = 1 every remaining part is completed whatever the rounding of the summed durations.
    // The zero test also keeps the division below from dividing by zero.
    if (t >= 1.f || part->GetDuration() <= 0.f || local + kEps >= end) {
      part->Update(1.f);
      // The part's callback may have stopped or restarted this sequence.
      if (!m_target || !m_currentStarted || m_actions[m_current] != part) return;
      part->Stop();
      m_currentStarted = false;
      ++m_current;
      continue;
    }
    part->Update(static_cast<float>((local - start) / part->GetDuration()));
    return;
  }
}

// --- Spawn ---------------------------------------------------------------

Spawn* Spawn::Create(std::initializer_list<FiniteTimeAction*> actions) {
  return Create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::Create(const std::vector<FiniteTimeAction*>& actions) {
  auto* action = new Spawn(WithoutNulls(actions));
  action->Autorelease();
  return action;
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : m_actions(actions) {
  float longest = 0.f;
  for (FiniteTimeAction* a : m_actions) {
    a->Retain();  // released in the destructor
    longest = std::max(longest, a->GetDuration());
  }
  // True means there is nothing to stop, so a Stop before the first start touches no part.
  m_finished.assign(m_actions.size(), true);
  SetDuration(longest);
}

Spawn::~Spawn() {
  for (FiniteTimeAction* a : m_actions) a->Release();
}

void Spawn::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_finished.assign(m_actions.size(), false);
  // All parts start before any is updated, unlike Sequence, which starts a part only when its turn
  // comes.
  for (FiniteTimeAction* a : m_actions) a->StartWithTarget(target);
}

void Spawn::Stop() {
  for (size_t i = 0; i < m_actions.size(); ++i) {
    if (!m_finished[i]) m_actions[i]->Stop();
    m_finished[i] = true;
  }
  FiniteTimeAction::Stop();
}

// Each part runs on its own duration. With parts of 1 and 2 s, t = 0.5 gives local 1: the first
// gets Update(1) and is stopped, the second gets 0.5.
void Spawn::Update(float t) {
  const double local = static_cast<double>(t) * GetDuration();
  for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
    if (m_finished[i]) continue;
    FiniteTimeAction* part = m_actions[i];
    const double d = part->GetDuration();
    if (t >= 1.f || d <= 0.0 || local + kEps >= d) {
      part->Update(1.f);
      if (!m_target || m_finished[i]) return;  // stopped from inside
      part->Stop();
      m_finished[i] = true;
    } else {
      part->Update(static_cast<float>(local / d));
    }
  }
}

// --- Repeat --------------------------------------------------------------

Repeat* Repeat::Create(FiniteTimeAction* action, unsigned times) {
  ENG_ASSERT(action && "Repeat of a null action");
  if (!action) return nullptr;
  auto* repeat = new Repeat(action, times);
  repeat->Autorelease();
  return repeat;
}

// The duration is read from the action before the body runs, so Create has to refuse null first.
// With zero times the duration is 0 and Update runs no round.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : FiniteTimeAction(action->GetDuration() * static_cast<float>(times)), m_inner(action), m_times(times) {
  m_inner->Retain();  // released in the destructor
}

Repeat::~Repeat() { m_inner->Release(); }

void Repeat::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_completed = 0;
  m_innerStarted = false;
}

void Repeat::Stop() {
  if (m_innerStarted) m_inner->Stop();
  m_innerStarted = false;
  FiniteTimeAction::Stop();
}

// Every round passed gets its own start, Update(1) and stop, even within one long frame. For 3
// rounds of 0.5 s, t = 0.8 gives local 1.2: the rounds ending at 0.5 and 1.0 are completed and the
// third gets (1.2 - 1.0) / 0.5 = 0.4. An instant inner action runs all its rounds in one call.
void Repeat::Update(float t) {
  const double d = m_inner->GetDuration();
  const double local = static_cast<double>(t) * GetDuration();
  while (m_target && m_completed < m_times) {
    if (!m_innerStarted) {
      m_inner->StartWithTarget(m_target);
      m_innerStarted = true;
    }
    const double end = (m_completed + 1) * d;
    if (t >= 1.f || d <= 0.0 || local + kEps >= end) {
      m_inner->Update(1.f);
      if (!m_target || !m_innerStarted) return;  // stopped from inside
      m_inner->Stop();
      m_innerStarted = false;
      ++m_completed;
      continue;
    }
    m_inner->Update(static_cast<float>((local - m_completed * d) / d));
    return;
  }
}

// --- RepeatForever -------------------------------------------------------

RepeatForever* RepeatForever::Create(FiniteTimeAction* action) {
  ENG_ASSERT(action && "RepeatForever of a null action");
  if (!action) return nullptr;
  auto* repeat = new RepeatForever(action);
  repeat->Autorelease();
  return repeat;
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : m_inner(action) {
  m_inner->Retain();  // released in the destructor
}

RepeatForever::~RepeatForever() { m_inner->Release(); }

void RepeatForever::StartWithTarget(Node* target) {
  Action::StartWithTarget(target);
  m_inner->StartWithTarget(target);
}

void RepeatForever::Stop() {
  if (m_inner->GetTarget()) m_inner->Stop();
  Action::Stop();
}

void RepeatForever::Step(float dt) {
  if (!m_target) return;
  m_inner->Step(dt);
  // The inner step may have stopped this action, and then the inner one must not be started again.
  if (!m_target || !m_inner->IsDone()) return;
  // Carry the part of the frame past the end into the next round; an
  // instant inner action runs once per frame.
  double over = m_inner->GetElapsed() - m_inner->GetDuration();
  // The excess is read before this restart because StartWithTarget sets the elapsed time back to
  // zero.
  m_inner->Stop();
  m_inner->StartWithTarget(m_target);
  if (m_inner->GetDuration() > 0.f && over > FiniteTimeAction::kTimeEpsilon) {
    // If a 1 s inner action has reached 1.25 s, the new round begins with a step of 0.25 s. The
    // excess is capped at one duration, so a very long frame adds at most one more round.
    m_inner->Step(static_cast<float>(std::min(over, static_cast<double>(m_inner->GetDuration()))));
  }
}

// --- CallFunc --------------------------------------------------------------

CallFunc* CallFunc::Create(std::function<void()> function) {
  auto* action = new CallFunc(std::move(function));
  action->Autorelease();
  return action;
}

void CallFunc::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  // Cleared on each start, so inside a Repeat the function is called once per round.
  m_called = false;
}

void CallFunc::Update(float) {
  if (m_called) return;
  // Set before the call, so an Update made from inside the function does not call it a second
  // time.
  m_called = true;
  if (m_function) {
    // A copy: the function may release the last reference to this action.
    Retain();
    std::function<void()> function = m_function;
    function();
    Release();
  }
}

}  // namespace eng
