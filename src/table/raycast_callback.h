#pragma once
// Collects the fixtures along the rays of the aim guide and keeps, per ray,
// the hit nearest to the cue ball, moving bodies before the table and the
// pockets. Desk items are invisible to it.

#include <vector>

#include <box2d/box2d.h>

struct _stRaycastInfo {
  b2Vec2 point{0.f, 0.f};     // metres
  b2Vec2 normal{0.f, 0.f};    // kept, not used
  b2Fixture* fixture = nullptr;
};

class CRaycastCallback : public b2RayCastCallback {
 public:
  ~CRaycastCallback() override = default;

  // Records every fixture but desk items; returns 1 so the ray is never
  // shortened and everything along it is reported.
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override;
  // Empties the hits and the three best slots; back to ray 0.
  virtual void clear();
  // Next ray: the hits are emptied, the best slots stay.
  virtual void increase();
  // Chooses the hit of the current ray nearest to `origin` (metres) into
  // m_aBest[m_nRay]; hits on static bodies count 10000 s further away and the
  // white ball is never chosen.
  virtual void checkBest(const b2Vec2& origin);

  std::vector<_stRaycastInfo> m_vHits;
  _stRaycastInfo m_aBest[3];
  int m_nRay = 0;
};
