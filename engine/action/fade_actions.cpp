/*
 * Fades a node's opacity in a straight line from the value read at start to a fixed end; the in
 * and out variants only choose that end.
 */
#include "engine/action/fade_actions.h"

#include <cmath>

#include "engine/scene/node.h"

namespace eng {

FadeTo* FadeTo::Create(float duration, uint8_t opacity) {
  auto* action = new FadeTo(duration, opacity);
  action->Autorelease();
  return action;
}

void FadeTo::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_start = target->GetOpacity();
}

void FadeTo::Update(float t) {
  if (!m_target) return;
  float value = m_start + (static_cast<float>(m_end) - m_start) * t;
  // Halfway from 255 to 0 gives 127.5, which lround turns into 128.
  m_target->SetOpacity(t >= 1.f ? m_end : static_cast<uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::Create(float duration) {
  auto* action = new FadeIn(duration);
  action->Autorelease();
  return action;
}

FadeOut* FadeOut::Create(float duration) {
  auto* action = new FadeOut(duration);
  action->Autorelease();
  return action;
}

}  // namespace eng
