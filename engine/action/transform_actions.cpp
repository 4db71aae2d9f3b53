/*
 * Moves, scales, rotates and curves a node by turning progress t into a value on each update.
 * StartWithTarget has to run before Update, since it reads the node's current value as the start
 * of the path. The absolute actions work from that start and overwrite what the node holds, while
 * the relative ones first fold in outside changes, so two of them can share a node. Without a
 * target, updates do nothing.
 */
#include "engine/action/transform_actions.h"

#include "engine/scene/node.h"

namespace eng {

MoveTo* MoveTo::Create(float duration, Vec2 position) {
  auto* action = new MoveTo(duration, position);
  action->Autorelease();
  return action;
}

void MoveTo::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_start = target->GetPosition();
}

void MoveTo::Update(float t) {
  if (!m_target) return;
  m_target->SetPosition(t >= 1.f ? m_end : m_start + (m_end - m_start) * t);
}

MoveBy* MoveBy::Create(float duration, Vec2 delta) {
  auto* action = new MoveBy(duration, delta);
  action->Autorelease();
  return action;
}

void MoveBy::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_start = m_previous = target->GetPosition();
}

void MoveBy::Update(float t) {
  if (!m_target) return;
  // Whatever moved the node since our last update shifts our path with it.
  m_start += m_target->GetPosition() - m_previous;
  // With start 0 and delta 100, t 0.5 puts the node at 50. If something else then adds 10, the
  // next update finds 60 instead of 50, shifts the start to 10 and the move ends at 110.
  Vec2 position = m_start + m_delta * t;
  m_target->SetPosition(position);
  // Must hold what was just written, or the next update would take this action's own step for
  // outside movement.
  m_previous = position;
}

ScaleTo* ScaleTo::Create(float duration, float scale) { return Create(duration, scale, scale); }

ScaleTo* ScaleTo::Create(float duration, float scaleX, float scaleY) {
  auto* action = new ScaleTo(duration, scaleX, scaleY);
  action->Autorelease();
  return action;
}

void ScaleTo::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_startX = target->GetScaleX();
  m_startY = target->GetScaleY();
}

void ScaleTo::Update(float t) {
  if (!m_target) return;
  if (t >= 1.f) {
    m_target->SetScaleX(m_endX);
    m_target->SetScaleY(m_endY);
    return;
  }
  m_target->SetScaleX(m_startX + (m_endX - m_startX) * t);
  m_target->SetScaleY(m_startY + (m_endY - m_startY) * t);
}

RotateTo* RotateTo::Create(float duration, float degrees) {
  auto* action = new RotateTo(duration, degrees);
  action->Autorelease();
  return action;
}

void RotateTo::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_start = target->GetRotation();
}

void RotateTo::Update(float t) {
  if (!m_target) return;
  // The shorter way round is not sought: from 350 to 10 the node turns back through 340 degrees.
  m_target->SetRotation(t >= 1.f ? m_end : m_start + (m_end - m_start) * t);
}

RotateBy* RotateBy::Create(float duration, float deltaDegrees) {
  auto* action = new RotateBy(duration, deltaDegrees);
  action->Autorelease();
  return action;
}

void RotateBy::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_start = m_previous = target->GetRotation();
}

void RotateBy::Update(float t) {
  if (!m_target) return;
  m_start += m_target->GetRotation() - m_previous;
  float rotation = m_start + m_delta * t;
  m_target->SetRotation(rotation);
  m_previous = rotation;
}

BezierTo* BezierTo::Create(float duration, const BezierConfig& config) {
  auto* action = new BezierTo(duration, config);
  action->Autorelease();
  return action;
}

void BezierTo::StartWithTarget(Node* target) {
  FiniteTimeAction::StartWithTarget(target);
  m_start = target->GetPosition();
}

Vec2 BezierTo::PointAt(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, float t) {
  float u = 1.f - t;
  // The four weights sum to 1; at t 0.5 they are 0.125, 0.375, 0.375 and 0.125.
  return p0 * (u * u * u) + c1 * (3.f * u * u * t) + c2 * (3.f * u * t * t) + p3 * (t * t * t);
}

void BezierTo::Update(float t) {
  if (!m_target) return;
  m_target->SetPosition(t >= 1.f ? m_config.end
                                 : PointAt(m_start, m_config.control1, m_config.control2, m_config.end, t));
}

}  // namespace eng
