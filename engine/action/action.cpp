/*
 * Turns summed frame times into the fraction that Update receives, and stops calling Update after
 * the one at 1 until the action is started again.
 */
#include "engine/action/action.h"

#include <algorithm>

#include "engine/base/log.h"

namespace eng {

void Action::StartWithTarget(Node* target) { m_target = target; }

void Action::Stop() { m_target = nullptr; }

void Action::Update(float) {}

void FiniteTimeAction::SetDuration(float duration) {
  ENG_ASSERT(duration >= 0.f && "an action's duration is not negative");
  m_duration = std::max(0.f, duration);
}

void FiniteTimeAction::StartWithTarget(Node* target) {
  Action::StartWithTarget(target);
  m_elapsed = 0.0;
  m_finished = false;
}

void FiniteTimeAction::Step(float dt) {
  if (m_finished) return;
  m_elapsed += dt;
  float t = 1.f;
  // A zero duration goes straight to 1, and so does a sum within 1e-6 s of the end, so rounding
  // costs no extra frame.
  if (m_duration > 0.f && m_elapsed + kTimeEpsilon < m_duration) {
    t = static_cast<float>(std::clamp(m_elapsed / m_duration, 0.0, 1.0));
  }
  // Set before Update: a callback inside it may stop or restart the action.
  if (t >= 1.f) m_finished = true;
  Update(t);
}

}  // namespace eng
