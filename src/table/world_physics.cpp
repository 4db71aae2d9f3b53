// The table's Box2D world: rails, pockets, the circle bodies of balls and
// desk items, and the contact callbacks.

#include <cmath>
#include <cstdio>

#include <box2d/box2d.h>

#include "engine/action/action.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/sprite.h"
#include "table/body_sprite.h"
#include "table/contact_listener.h"
#include "table/raycast_callback.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

// The six cushions, corners in design pixels from the screen centre.
struct RailCorners {
  // Corner i is (x[i], y[i]). The four must form a convex shape, because b2PolygonShape builds the
  // convex hull and would fill in a dent.
  float x[4];
  float y[4];
};
// The gaps between the halves are the mouths of the middle pockets. They narrow away from the
// table: 46 pixels wide at the playing edge (-23 to 23), 38 at the back (-19 to 19).
constexpr RailCorners kRails[6] = {
    {{-406.f, -19.f, -23.f, -393.f}, {-251.f, -251.f, -236.f, -236.f}},  // bottom, left half
    {{19.f, 406.f, 393.f, 23.f}, {-251.f, -251.f, -236.f, -236.f}},      // bottom, right half
    {{-393.f, -23.f, -19.f, -406.f}, {173.f, 173.f, 186.f, 186.f}},      // top, left half
    {{23.f, 393.f, 406.f, 19.f}, {173.f, 173.f, 186.f, 186.f}},          // top, right half
    {{-432.f, -420.f, -420.f, -432.f}, {-225.f, -212.f, 145.f, 158.f}},  // left
    {{420.f, 433.f, 433.f, 420.f}, {-212.f, -225.f, 158.f, 145.f}},      // right
};

// Position is measured from the table's centre and the diameter is that of the sensor circle, all
// in design pixels.
struct PocketSpec {
  _ePhysicsType kind;
  float x;
  float y;
  float diameter;
};
// Created in this order, so a pocket's index is its place in the body list.
constexpr PocketSpec kPockets[6] = {
    {PHYSICS_POCKET_BOTTOM_LEFT, -429.f, -248.f, 45.f},
    {PHYSICS_POCKET_BOTTOM_MIDDLE, 1.f, -255.f, 40.f},
    {PHYSICS_POCKET_BOTTOM_RIGHT, 429.f, -248.f, 45.f},
    {PHYSICS_POCKET_TOP_RIGHT, 429.f, 181.f, 45.f},
    {PHYSICS_POCKET_TOP_MIDDLE, 1.f, 191.f, 40.f},
    {PHYSICS_POCKET_TOP_LEFT, -429.f, 181.f, 45.f},
};

// Mass follows from the area: a circle of 32 pixels has a radius of 0.5 m and weighs about 26 kg.
// Raising the density makes the same strike impulse give a slower ball.
constexpr float kBallDensity = 33.152538f;
// Box2D takes the larger restitution of a touching pair, so balls rebound from the rails with this
// value although the rails set none.
constexpr float kBallRestitution = 0.8f;

}  // namespace

void CGuiWorldLayer::initPhysics() {
  const float s = TableScale();

  // The callback is created once here and outlives the worlds that BuildWorld replaces.
  m_pRaycast = new CRaycastCallback();

  BuildWorld();

  // Line widths are cut to whole pixels: at a scale of 1.3 the outline is 5 wide and the guide 2.
  const int lineOutline = static_cast<int>(4.f * s);
  const int lineGuide = static_cast<int>(2.f * s);
  m_pGuideOutline = eng::DrawNode::Create();
  m_pGuideOutline->SetLineWidth(static_cast<float>(lineOutline));
  AddChild(m_pGuideOutline, 100001);
  m_pGuide = eng::DrawNode::Create();
  m_pGuide->SetLineWidth(static_cast<float>(lineGuide));
  AddChild(m_pGuide, 100001);
}

// The world is the table frame at every view size (table_scale.h): rails,
// pockets and balls have their design sizes in it.
void CGuiWorldLayer::BuildWorld() {
  const float cx = kTableCentreX;
  const float cy = kTableCentreY;

  // Sprites, list and white ball pointer are cleared together, since all refer to bodies of the
  // old world. This must not run from a contact callback, which would delete the world in the
  // middle of its own step.
  for (CBodySprite* sprite : m_vBodySprites) sprite->OnDestory(this, nullptr);
  m_vBodySprites.clear();
  m_pWhiteBall = nullptr;
  // The world goes before the listener it points to. On the first call both pointers are null and
  // the deletes do nothing.
  delete m_pWorld;
  delete m_pContactListener;

  m_pWorld = new b2World(b2Vec2(0.f, 0.f));
  m_pContactListener = new CContactListener(this);
  m_pWorld->SetContactListener(m_pContactListener);
  m_pWorld->SetAllowSleeping(true);
  m_pWorld->SetContinuousPhysics(true);

  b2BodyDef tableDef;
  tableDef.type = b2_staticBody;
  tableDef.position.Set(0.f, 0.f);
  // One static body carries all six cushions. Unlike the circle bodies it is given no sprite in
  // its user data, so code that goes from a body to its sprite must allow for none.
  b2Body* table = m_pWorld->CreateBody(&tableDef);
  for (const RailCorners& rail : kRails) {
    b2Vec2 corners[4];
    for (int i = 0; i < 4; ++i) {
      corners[i].Set((rail.x[i] + cx) / kPixelsPerMetre, (rail.y[i] + cy) / kPixelsPerMetre);
    }
    b2PolygonShape shape;
    shape.Set(corners, 4);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 0.f;
    table->CreateFixture(&fixture);
  }

  for (const PocketSpec& pocket : kPockets) {
    const b2Vec2 centre((pocket.x + cx) / kPixelsPerMetre, (pocket.y + cy) / kPixelsPerMetre);
    // As sensors, pockets report overlap but push nothing, so balls roll over them. They enter the
    // emptied list first, which gives them indices 0 to 5.
    m_vBodySprites.push_back(MakeCircleBody(pocket.kind, b2_staticBody, centre, pocket.diameter, true));
  }
}

// The sprite is in no list until the caller appends it. Box2D does not allow bodies to be created
// during a world step, so contact callbacks must not call this.
CBodySprite* CGuiWorldLayer::MakeCircleBody(_ePhysicsType type, b2BodyType bodyType, b2Vec2 position,
                                            float diameter, bool sensor) {
  b2BodyDef bodyDef;
  bodyDef.type = bodyType;
  bodyDef.position = position;
  bodyDef.angle = 0.f;
  bodyDef.linearVelocity.SetZero();
  bodyDef.angularVelocity = 0.f;
  bodyDef.allowSleep = true;
  bodyDef.awake = true;
  bodyDef.fixedRotation = false;
  bodyDef.enabled = true;
  bodyDef.gravityScale = 1.f;

  b2CircleShape circle;
  circle.m_p.SetZero();
  // A pocket of 45 pixels gets a radius of 45 / 32 / 2, about 0.70 m.
  circle.m_radius = diameter / kPixelsPerMetre / 2.f;

  b2FixtureDef fixtureDef;
  fixtureDef.shape = &circle;
  fixtureDef.density = kBallDensity;
  // Box2D mixes friction as the root of the product, so zero here makes every contact of a circle
  // frictionless, whatever the other fixture has.
  fixtureDef.friction = 0.f;
  fixtureDef.restitution = kBallRestitution;
  fixtureDef.isSensor = sensor;
  fixtureDef.filter.categoryBits = 0x0001;
  fixtureDef.filter.maskBits = 0xFFFF;
  fixtureDef.filter.groupIndex = 0;

  CBodySprite* sprite = new CBodySprite();
  b2Body* body = m_pWorld->CreateBody(&bodyDef);
  body->CreateFixture(&fixtureDef);
  // This is the way back from a body to its sprite, which EndContact uses to tell the kinds apart.
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
  // In a step of 1/60 s this takes about 0.8 % off the speed.
  body->SetLinearDamping(0.5f);
  body->SetAngularDamping(0.5f);
  // Continuous collision covers static bodies anyway; the bullet flag extends it to moving ones,
  // so a fast ball does not jump through another.
  body->SetBullet(true);
  sprite->setBody(body);
  sprite->m_eType = type;

  // Kinds above PHYSICS_MONEY get a body without pictures. File numbers are the enum value plus
  // one, so reordering the enum would change which picture a ball gets.
  if (type <= PHYSICS_MONEY) {
    const eng::Vec2 p = TableToScreen(eng::Vec2(position.x * kPixelsPerMetre, position.y * kPixelsPerMetre));
    char frame[32];
    std::snprintf(frame, sizeof frame, "Game_Img_Ball%03d.png", static_cast<int>(type) + 1);
    sprite->m_pImage = AddImg(this, frame, p, 1.f, 1.f, 255);
    if (sprite->m_pImage) ReorderChild(sprite->m_pImage, 10);
    sprite->m_pShadow = AddImg(this, "Game_Img_Ball_Shadow.png", p, 1.f, 1.f, 255);
    if (sprite->m_pShadow) ReorderChild(sprite->m_pShadow, 9);
    if (type == PHYSICS_BOMB) {
      for (int i = 0; i < 3; ++i) {
        std::snprintf(frame, sizeof frame, "Game_Img_Bomb_Eff%02d.png", 5 + i);
        sprite->m_pFlicker[i] = AddImg(this, frame, p, 1.f, 1.f, 255);
        if (sprite->m_pFlicker[i]) ReorderChild(sprite->m_pFlicker[i], 10);
      }
    }
  }
  return sprite;
}

void CGuiWorldLayer::BeginContact(b2Contact* /*contact*/) {}

// The follow/draw correction: when the white ball's first contact with a
// ball ends, its momentum is turned towards the aim (strike point above the
// centre) or back against it (below), the more the fuller the hit.
void CGuiWorldLayer::EndContact(b2Contact* contact) {
  // Box2D also ends contacts when a touching body is destroyed, so the white ball may already be
  // gone.
  if (!m_pWhiteBall || m_vSpinDir.x == 0.f || m_vSpinDir.y == 0.f) return;
  const float markY = m_pStrikeMark ? m_pStrikeMark->GetPosition().y : 45.f;
  const float offset = markY - 45.f;
  // The offset is cut to a whole number first: 2.9 counts as a centre strike, 3.0 does not.
  if (std::abs(static_cast<int>(offset)) <= 2) return;

  b2Contact* found = nullptr;
  for (b2Contact* c = contact; c; c = c->GetNext()) {
    const CBodySprite* a = BodySpriteOf(c->GetFixtureA()->GetBody());
    const CBodySprite* b = BodySpriteOf(c->GetFixtureB()->GetBody());
    if (!a || !b) continue;
    // Box2D does not promise which of the two bodies is A, so both orders are tested.
    if ((a->m_eType == PHYSICS_WHITE_BALL && IsBallKind(b->m_eType)) ||
        (b->m_eType == PHYSICS_WHITE_BALL && IsBallKind(a->m_eType))) {
      found = c;
      break;
    }
  }
  if (!found) return;

  // h is 0 for a full hit and grows with the cut angle, 0.5 at 45 degrees. The cap leaves at least
  // 5 % of the turn on the thinnest hit.
  float h = m_fCutAngle / 90.f;
  if (h > 0.95f) h = 0.95f;
  b2Body* white = m_pWhiteBall->m_pBody;
  const b2Vec2 momentum = white->GetMass() * white->GetLinearVelocity();
  b2Vec2 aim(m_vSpinDir.x, m_vSpinDir.y);
  // The aim gets the length of the momentum. The test at the top has ruled out a zero vector, so
  // the division is defined.
  aim *= momentum.Length() / aim.Length();
  const b2Vec2 turn = offset >= 0.f ? (1.f - h) * aim : (1.f - h) * (-aim);
  // Afterwards the momentum is turn + h * momentum. With momentum (10, 0), aim (6, 8) and h = 0.5,
  // a high strike gives impulse (-2, 4) and leaves (8, 4); a low one gives (-8, -4) and leaves (2,
  // -4).
  const b2Vec2 impulse = turn - momentum + h * momentum;
  white->ApplyLinearImpulse(impulse, found->GetFixtureA()->GetBody()->GetPosition(), true);
  // Clearing the direction makes the first test return from now on, so later contacts of the same
  // shot are not corrected.
  m_vSpinDir = eng::Vec2(0.f, 0.f);
}

CGuiWorldLayer::~CGuiWorldLayer() {
  // Bodies die with the world; the pictures are children of this layer and
  // go with it.
  for (CBodySprite* sprite : m_vBodySprites) sprite->OnDestory(nullptr, nullptr);
  m_vBodySprites.clear();
  m_pWhiteBall = nullptr;
  delete m_pWorld;
  m_pWorld = nullptr;
  delete m_pContactListener;
  m_pContactListener = nullptr;
  delete m_pRaycast;
  m_pRaycast = nullptr;
  for (_stVal& effect : m_vEffects) {
    // Each entry holds its own reference to both objects, so clearing the vector alone would leak
    // them.
    eng::SafeRelease(effect.action);
    eng::SafeRelease(effect.node);
  }
  m_vEffects.clear();
}
