// The predicted path of the white ball and of the first ball it hits, drawn
// every frame while the player aims. The world is only asked through ray
// casts; it is never stepped here.

#include <cmath>
#include <cstdint>

#include <box2d/box2d.h>

#include "data/data_manager.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/sprite.h"
#include "table/body_sprite.h"
#include "table/geometry.h"
#include "table/raycast_callback.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

constexpr eng::Color4F kOutlineColour{0.25f, 0.25f, 0.25f, 1.f};
constexpr eng::Color4F kGuideWhite{1.f, 1.f, 1.f, 1.f};
constexpr eng::Color4F kGuideRed{1.f, 0.f, 0.f, 1.f};
constexpr unsigned kCircleSegments = 36;
// A ray that hit nothing usable counts as this far away.
constexpr float kNoHit = 1000000.f;

b2Vec2 ToMetres(eng::Vec2 p) { return {p.x / kPixelsPerMetre, p.y / kPixelsPerMetre}; }
eng::Vec2 ToPixels(b2Vec2 p) { return {p.x * kPixelsPerMetre, p.y * kPixelsPerMetre}; }

// Every shape goes on the dark outline first, then on the guide over it.
struct GuidePainter {
  eng::DrawNode* outline;
  eng::DrawNode* guide;
  float outlineWidth;
  float guideWidth;
  float radius;

  void Circle(eng::Vec2 centre, eng::Color4F colour) const {
    if (outline) outline->DrawCircle(centre, radius, 0.f, kCircleSegments, false, outlineWidth, kOutlineColour);
    if (guide) guide->DrawCircle(centre, radius, 0.f, kCircleSegments, false, guideWidth, colour);
  }
  void Line(eng::Vec2 from, eng::Vec2 to, eng::Color4F colour) const {
    if (outline) outline->DrawSegment(from, to, outlineWidth, kOutlineColour);
    if (guide) guide->DrawSegment(from, to, guideWidth, colour);
  }
};

// Casts one ray of the guide and lets the callback keep its best hit.
void CastRay(b2World* world, CRaycastCallback* callback, eng::Vec2 from, eng::Vec2 to, eng::Vec2 origin) {
  const b2Vec2 p1 = ToMetres(from);
  const b2Vec2 p2 = ToMetres(to);
  // Box2D refuses a ray of no length; such a ray sees nothing.
  if ((p2 - p1).LengthSquared() > 0.f) world->RayCast(callback, p1, p2);
  callback->checkBest(ToMetres(origin));
}

// Cosine of the angle between two directions, each normalised first.
float CutCosine(eng::Vec2 path, eng::Vec2 leave) {
  const eng::Vec2 v1 = path.Normalized();
  const eng::Vec2 v2 = leave.Normalized();
  const float l1 = static_cast<float>(std::sqrt(static_cast<double>(v1.x * v1.x + v1.y * v1.y)));
  const float l2 = static_cast<float>(std::sqrt(static_cast<double>(v2.x * v2.x + v2.y * v2.y)));
  return (v1.x * v2.x + v1.y * v2.y) / (l1 * l2);
}

}  // namespace

void CGuiWorldLayer::Draw(eng::Renderer& renderer, const eng::DrawContext& context) {
  OrraLayer::Draw(renderer, context);
  // The guide is rebuilt from nothing every frame; its nodes draw after the
  // layer itself, so what drawDirect adds shows in this very frame.
  if (m_pGuideOutline) m_pGuideOutline->Clear();
  if (m_pGuide) m_pGuide->Clear();
  drawDirect();
}

void CGuiWorldLayer::drawDirect() {
  if (!IsCueVisible() || !m_bAimStarted || !m_bPlaying) return;
  int kind = -1;
  CalculateCue(true, kind);
}

// The path is worked out in the table frame (design pixels, the world's own
// frame, table_scale.h), so it is the same at every view size; only the
// drawing is placed on screen.
void CGuiWorldLayer::CalculateCue(bool /*draw*/, int& kind) {
  if (!m_pRaycast || !m_pWorld || !m_pCue) return;
  const float s = TableScale();
  const eng::Vec2 cueOnScreen = m_pCue->GetPosition();
  const eng::Vec2 c = ScreenToTable(cueOnScreen);

  m_pRaycast->clear();
  // The frames differ by a uniform scale, so a direction is the same in both.
  const eng::Vec2 u = Math_getNormal(m_vAimTarget, cueOnScreen);
  if (u.x == 0.f && u.y == 0.f) return;

  // Two side rays, 10 design pixels to either side of the centre ray, catch
  // balls that the centre line passes by but the white ball would still clip.
  const float a = -std::atan2(m_vAimTarget.y - cueOnScreen.y, m_vAimTarget.x - cueOnScreen.x) * 180.f / 3.1415927f;
  const float phi = a > 0.f ? a - 90.f : a + 90.f;
  const eng::Vec2 side1 = Math_pointRotation(eng::Vec2(-10.f, 0.f), phi, true);
  const eng::Vec2 side2 = Math_pointRotation(eng::Vec2(10.f, 0.f), phi, true);
  const float reach = 1920.f;

  // The centre ray starts 11 pixels out, at the white ball's rim.
  const eng::Vec2 q0 = c + u * 11.f;
  CastRay(m_pWorld, m_pRaycast, q0, c + u * reach, c);
  float d = Math_p2pDistance(q0, ToPixels(m_pRaycast->m_aBest[0].point));
  if (!(d < kNoHit) || d == 0.f || !m_pRaycast->m_aBest[0].fixture) d = kNoHit;
  int k = 0;
  m_pRaycast->increase();

  const eng::Vec2 sideStarts[2] = {c + side1, c + side2};
  for (int ray = 1; ray <= 2; ++ray) {
    const eng::Vec2 q = sideStarts[ray - 1];
    CastRay(m_pWorld, m_pRaycast, q, q + u * reach, c);
    const _stRaycastInfo& best = m_pRaycast->m_aBest[ray];
    const float di = Math_p2pDistance(q, ToPixels(best.point));
    if (di < d && di != 0.f && best.fixture) {
      k = ray;
      d = di;
    }
    if (ray == 1) m_pRaycast->increase();
  }

  b2Fixture* first = m_pRaycast->m_aBest[k].fixture;
  if (!first) return;

  const GuidePainter paint{m_pGuideOutline, m_pGuide, static_cast<float>(static_cast<int>(4.f * s)),
                           static_cast<float>(static_cast<int>(2.f * s)), 11.f * s};
  // The walk starts 110 pixels short of the hit and goes one pixel at a time.
  const eng::Vec2 walkStart = d > 110.f ? c + u * (d - 110.f) : c;
  const uint32_t steps = static_cast<uint32_t>(d + 220.f);
  b2Body* body = first->GetBody();

  if (body->GetType() != b2_dynamicBody) {
    // A rail or a pocket first: the circle goes where the white ball's
    // centre meets the edge of the cloth along the aim. The cloth runs from
    // 236 below the centre to 173 above it, so the box of the ball's centre
    // reaches 225 down and 162 up: 192 and 195 from 33 below the centre (a
    // box of 192 both ways would turn the ball 3 pixels short at the top).
    m_vSpinDir = eng::Vec2(0.f, 0.f);
    eng::Vec2 p = walkStart;
    const float cy = kTableCentreY - 33.f;
    bool reached = false;
    for (uint32_t i = 0; i < steps; ++i) {
      const int dx = static_cast<int>(std::fabs(p.x - kTableCentreX));
      const int up = static_cast<int>(p.y - cy);
      const int down = static_cast<int>(cy - p.y);
      if (static_cast<float>(dx) >= 409.f || static_cast<float>(up) >= 195.f || static_cast<float>(down) >= 192.f) {
        reached = true;
        break;
      }
      p += u;
    }
    if (!reached) return;
    paint.Circle(TableToScreen(p), kGuideWhite);
    paint.Line(cueOnScreen, TableToScreen(p), kGuideWhite);
    return;
  }

  // A ball first.
  const eng::Vec2 b = ToPixels(body->GetPosition());
  for (const CBodySprite* sprite : m_vBodySprites) {
    if (sprite->m_pBody == body && sprite->m_eType <= PHYSICS_WHITE_BALL) kind = sprite->m_eType;
  }

  // The ghost position: where the white ball first comes within two radii.
  eng::Vec2 g = walkStart;
  bool found = false;
  for (uint32_t i = 0; i < steps; ++i) {
    if (Math_p2pDistance(g, b) <= 22.f) {
      found = true;
      break;
    }
    g += u;
  }
  if (!found) return;

  // The object ball leaves along -m.
  const eng::Vec2 m = Math_getNormal(g, b);
  const eng::Color4F colour = kind == m_eTargetBall ? kGuideWhite : kGuideRed;
  float aimLength = 0.f;
  if (const CDataManager* data = GetDataManager()) {
    const _stGameConfig& config = data->GetConfig();
    aimLength = (config.aimBase + m_fCueAttr[CAT_AIM]) * config.aimScale;
  }
  eng::Vec2 e = b - m * aimLength;

  paint.Circle(TableToScreen(g), colour);
  paint.Line(cueOnScreen, TableToScreen(g), colour);

  // The object ball's line stops at the first rail, pocket or ball in its
  // way. Its own circle is not reported: the ray starts at its centre.
  m_pRaycast->clear();
  CastRay(m_pWorld, m_pRaycast, b, e, b);
  const _stRaycastInfo& stop = m_pRaycast->m_aBest[0];
  if (stop.fixture && Math_p2pDistance(ToPixels(stop.point), b) < Math_p2pDistance(e, b)) e = ToPixels(stop.point);
  paint.Line(TableToScreen(b), TableToScreen(e), colour);

  // When the balls already touch, the ghost sits on the white ball's centre
  // and its path has no length: the white ball still leaves along the aim.
  // The object ball leaves along -m however long its line is drawn (the
  // line's end e lies on that ray): the angle is taken from -m itself, so
  // that the length of the line (aimBase, the cue's aim attribute) never
  // changes the follow and draw that the angle sets, not even by rounding.
  const eng::Vec2 path = (g.x == c.x && g.y == c.y) ? u : g - c;
  float cosine = CutCosine(path, eng::Vec2(-m.x, -m.y));
  if (!std::isfinite(cosine)) cosine = 1.f;
  if (cosine < -1.f) cosine = -1.f;
  if (cosine > 1.f) cosine = 1.f;
  m_fCutAngle = static_cast<float>(std::acos(static_cast<double>(cosine)) * 180.0 / 3.14159265358979323846);
  m_vSpinDir = u;
}
