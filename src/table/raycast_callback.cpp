/*
 * Gathers the hits of one ray, then picks the nearest into that ray's slot. The order per ray is
 * the cast, checkBest, then increase, which empties the hits.
 */
#include "table/raycast_callback.h"

#include "engine/base/math.h"
#include "table/body_sprite.h"
#include "table/geometry.h"

float CRaycastCallback::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                      float /*fraction*/) {
  const CBodySprite* sprite = BodySpriteOf(fixture->GetBody());
  if (sprite && IsDeskItemKind(sprite->m_eType)) return 1.f;
  m_vHits.push_back({point, normal, fixture});
  return 1.f;
}

void CRaycastCallback::clear() {
  m_vHits.clear();
  for (_stRaycastInfo& best : m_aBest) best = _stRaycastInfo{};
  m_nRay = 0;
}

void CRaycastCallback::increase() {
  ++m_nRay;
  m_vHits.clear();
}

void CRaycastCallback::checkBest(const b2Vec2& origin) {
  if (m_nRay < 0 || m_nRay > 2) return;
  // Distances in metres of the table frame, the same at every view size.
  float best = 100000.f;
  for (const _stRaycastInfo& hit : m_vHits) {
    const b2Body* body = hit.fixture->GetBody();
    float d = Math_p2pDistance({hit.point.x, hit.point.y}, {origin.x, origin.y});
    // Larger than the 30 x 20 m table, so a ball 20 m away beats a rail at 1 m (20 against 10001),
    // yet below the starting 100000, so a static hit still wins when it is alone.
    if (body->GetType() == b2_staticBody) d += 10000.f;
    const CBodySprite* sprite = BodySpriteOf(body);
    if (d < best && (!sprite || sprite->m_eType != PHYSICS_WHITE_BALL)) {
      best = d;
      m_aBest[m_nRay] = hit;
    }
  }
}
