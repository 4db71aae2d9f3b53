/*
 * Keeps a body's pictures at its place on screen, then takes down the body, the pictures and
 * itself in one final call.
 */
#include "table/body_sprite.h"

#include <cstdint>

#include "engine/scene/node.h"
#include "table/table_scale.h"

void CBodySprite::UpdatePosition(float dt, const b2Vec2& position) {
  m_fTime += dt;
  const float s = TableScale();
  if (m_pImage) m_pImage->SetPosition(position.x - s, position.y - s);
  if (m_pShadow) m_pShadow->SetPosition(position.x, position.y - 2.f * s);
  const uint32_t milliseconds = static_cast<uint32_t>(m_fTime * 1000.f);
  // Whole 150 ms steps, wrapped to three pictures: at 0.5 s, 500 / 150 = 3 and 3 % 3 = 0, so the
  // first shows again.
  const uint32_t frame = milliseconds / 150u % 3u;
  for (uint32_t i = 0; i < 3; ++i) {
    if (!m_pFlicker[i]) continue;
    m_pFlicker[i]->SetPosition(position.x - 12.f * s, position.y + 10.f * s);
    m_pFlicker[i]->SetVisible(i == frame);
  }
}

void CBodySprite::OnDestory(eng::Node* /*layer*/, b2World* world) {
  // Box2D forbids this during a step, so a contact callback must not lead here.
  if (world && m_pBody) world->DestroyBody(m_pBody);
  m_pBody = nullptr;
  if (m_pShadow) m_pShadow->RemoveFromParent(true);
  if (m_pImage) m_pImage->RemoveFromParent(true);
  m_pShadow = nullptr;
  m_pImage = nullptr;
  for (eng::Node*& flicker : m_pFlicker) {
    if (flicker) flicker->RemoveFromParent(true);
    flicker = nullptr;
  }
  delete this;
}
