// The table's world: where the rails and pockets are at two screen sizes,
// what every fixture is made of, closed pockets as bumpers, and how a body's
// pictures follow it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "table_fixture.h"

namespace table_test {
namespace {

// Compares the Box2D world of the table with tables of expected geometry and then checks how
// bodies and pictures behave in it. Rails and pockets are written as offsets from the centre,
// which CheckTable turns into positions for a given frame size and scale. RailPolygons reads the
// rails back from the world in the order of the expected table, and SameCorners compares them
// without regard to corner order. The later tests place balls and items of their own, look at
// their fixtures, roll a ball at a pocket and update the pictures by hand.
struct Corner {
  float x, y;
};

// Design pixels from the screen centre.
const std::vector<std::vector<Corner>> kRails = {
    {{-406, -251}, {-19, -251}, {-23, -236}, {-393, -236}},
    {{19, -251}, {406, -251}, {393, -236}, {23, -236}},
    {{-393, 173}, {-23, 173}, {-19, 186}, {-406, 186}},
    {{23, 173}, {393, 173}, {406, 186}, {19, 186}},
    {{-432, -225}, {-420, -212}, {-420, 145}, {-432, 158}},
    {{420, -212}, {433, -225}, {433, 158}, {420, 145}},
};

// The offset is from the centre with y pointing up, and the size is a diameter, so the radius in
// the world is half of it.
struct PocketRow {
  _ePhysicsType kind;
  float x, y, diameter;
};
// The order matters: the index here is also the index of the pocket in m_vBodySprites. It runs
// counter-clockwise from the bottom left, which lies at (480 - 429, 320 - 248) = (51, 72) in the
// 960 x 640 frame.
const PocketRow kPockets[6] = {
    {PHYSICS_POCKET_BOTTOM_LEFT, -429, -248, 45}, {PHYSICS_POCKET_BOTTOM_MIDDLE, 1, -255, 40},
    {PHYSICS_POCKET_BOTTOM_RIGHT, 429, -248, 45}, {PHYSICS_POCKET_TOP_RIGHT, 429, 181, 45},
    {PHYSICS_POCKET_TOP_MIDDLE, 1, 191, 40},      {PHYSICS_POCKET_TOP_LEFT, -429, 181, 45},
};

// The rail polygons of the table body, corners in pixels, in fixture order
// (Box2D lists fixtures newest first).
std::vector<std::vector<Corner>> RailPolygons(b2World* world) {
  std::vector<std::vector<Corner>> rails;
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    // Balls, items and pockets carry a body sprite; the table body with the rails does not, which
    // is how it is told apart.
    if (BodySpriteOf(body)) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      // The cast holds because the rails are polygons, which the fixture test below checks on its
      // own.
      const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
      std::vector<Corner> corners;
      for (int i = 0; i < shape->m_count; ++i) {
        corners.push_back({shape->m_vertices[i].x * 32.f, shape->m_vertices[i].y * 32.f});
      }
      // Inserting at the front turns the newest-first list round into the order of creation, so
      // that rail r can be compared with kRails[r].
      rails.insert(rails.begin(), corners);
    }
  }
  return rails;
}

// Box2D may reorder the corners when it builds a polygon, so both sides are sorted before the
// comparison. The parameters are copies, which leaves the caller's lists in their order.
bool SameCorners(std::vector<Corner> a, std::vector<Corner> b, float tolerance) {
  if (a.size() != b.size()) return false;
  // Sorting by x alone would not be enough: rail 4 has two corners at x = -432, and y decides
  // between them.
  auto less = [](const Corner& l, const Corner& r) { return l.x != r.x ? l.x < r.x : l.y < r.y; };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i].x - b[i].x) > tolerance || std::fabs(a[i].y - b[i].y) > tolerance) return false;
  }
  return true;
}

// Adds the geometry check that the tests at both screen sizes share.
class TableWorldTest : public TableTest {
 protected:
  // Each expected point is the centre plus the offset times s: corner (-420, -212) at 960 x 640
  // and s = 1 becomes (60, 108). A failed ASSERT in here leaves this function but not the test
  // that called it.
  void CheckTable(float W, float H, float s) {
    const auto rails = RailPolygons(T().m_pWorld);
    ASSERT_EQ(rails.size(), 6u);
    for (size_t r = 0; r < 6; ++r) {
      std::vector<Corner> expected;
      for (const Corner& c : kRails[r]) expected.push_back({W / 2 + c.x * s, H / 2 + c.y * s});
      EXPECT_TRUE(SameCorners(rails[r], expected, 1e-3f * s)) << "rail " << r << " at s = " << s;
    }
    // At least six and not exactly six, because the balls of a level follow the pockets in the
    // same list.
    ASSERT_GE(T().m_vBodySprites.size(), 6u);
    for (int p = 0; p < 6; ++p) {
      const CBodySprite* pocket = T().m_vBodySprites[p];
      EXPECT_EQ(pocket->m_eType, kPockets[p].kind) << "pocket " << p;
      const eng::Vec2 c = PixelPosition(pocket);
      EXPECT_NEAR(c.x, W / 2 + kPockets[p].x * s, 1e-3f * s) << "pocket " << p;
      EXPECT_NEAR(c.y, H / 2 + kPockets[p].y * s, 1e-3f * s) << "pocket " << p;
      const b2Fixture* f = pocket->m_pBody->GetFixtureList();
      EXPECT_NEAR(f->GetShape()->m_radius * 32.f, kPockets[p].diameter * s / 2.f, 1e-4f) << "pocket " << p;
    }
  }
};

TEST_F(TableWorldTest, RailsAndPocketsAt960x640) {
  ASSERT_FLOAT_EQ(gViewRate, 1.f);
  CheckTable(960.f, 640.f, 1.f);
  // The cloth between the rails.
  const auto rails = RailPolygons(T().m_pWorld);
  auto maxX = [](const std::vector<Corner>& r) {
    return std::max_element(r.begin(), r.end(), [](auto& a, auto& b) { return a.x < b.x; })->x;
  };
  auto minX = [](const std::vector<Corner>& r) {
    return std::min_element(r.begin(), r.end(), [](auto& a, auto& b) { return a.x < b.x; })->x;
  };
  auto maxY = [](const std::vector<Corner>& r) {
    return std::max_element(r.begin(), r.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
  };
  auto minY = [](const std::vector<Corner>& r) {
    return std::min_element(r.begin(), r.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
  };
  // The inner edges follow from the centre (480, 320): 480 - 420 = 60, 480 + 420 = 900, 320 - 236
  // = 84 and 320 + 173 = 493. The cloth is thus 840 by 409 pixels.
  EXPECT_FLOAT_EQ(maxX(rails[4]), 60.f);
  EXPECT_FLOAT_EQ(minX(rails[5]), 900.f);
  EXPECT_FLOAT_EQ(maxY(rails[0]), 84.f);
  EXPECT_FLOAT_EQ(maxY(rails[1]), 84.f);
  EXPECT_FLOAT_EQ(minY(rails[2]), 493.f);
  EXPECT_FLOAT_EQ(minY(rails[3]), 493.f);
}

// The world is the 960 x 640 design frame at every view size; only the
// pictures are scaled about the screen centre.
TEST_F(TableWorldTest, TheWorldKeepsItsDesignSizeAndThePicturesScale) {
  Launch(eng::Size(1920.f, 1080.f));
  // The height sets the scale: 1080 / 640 = 1.6875 is less than 1920 / 960 = 2.
  const float s = 1.6875f;
  ASSERT_FLOAT_EQ(gViewRate, s);
  // The design size is passed although the screen is larger, since the physics must not change
  // with the view.
  CheckTable(960.f, 640.f, 1.f);
  Start(0);
  const CBodySprite* white = T().m_pWhiteBall;
  ASSERT_NE(white, nullptr);
  EXPECT_NEAR(white->m_pBody->GetFixtureList()->GetShape()->m_radius * 32.f, 11.f, 1e-4f);
  EXPECT_EQ(PixelPosition(white), eng::Vec2(260.f, 287.f)) << "level 1's white ball, in the design frame";
  // Its picture sits s times as far from the screen centre, one s down and left.
  Frames(1);
  ASSERT_NE(white->m_pImage, nullptr);
  // The ball at (260, 287) is 220 left of and 33 below the design centre. Its picture belongs at
  // 960 - 371.25 - 1.6875 = 587.0625 across and 540 - 55.6875 - 1.6875 = 482.625 up.
  EXPECT_NEAR(white->m_pImage->GetPosition().x, 960.f - 220.f * s - s, 1e-3f);
  EXPECT_NEAR(white->m_pImage->GetPosition().y, 540.f - 33.f * s - s, 1e-3f);
  // The cue uses the plain conversion to the screen, without the small shift that the ball's
  // picture gets.
  EXPECT_EQ(T().m_pCue->GetPosition(), TableToScreen(PixelPosition(white)));
}

TEST_F(TableWorldTest, FixturesOfBallsItemsPocketsAndRails) {
  Place({{PHYSICS_WHITE_BALL, 300, 300}, {PHYSICS_BALL_3, 600, 300}, {PHYSICS_MONEY, 700, 300}});
  struct Case {
    const char* what;
    const b2Body* body;
    b2BodyType type;
    bool sensor;
  } cases[] = {
      {"white ball", Find(PHYSICS_WHITE_BALL)->m_pBody, b2_dynamicBody, false},
      {"coloured ball", Find(PHYSICS_BALL_3)->m_pBody, b2_dynamicBody, false},
      {"coin item", Find(PHYSICS_MONEY)->m_pBody, b2_dynamicBody, true},
      {"pocket", T().m_vBodySprites[1]->m_pBody, b2_staticBody, true},
  };
  for (const Case& c : cases) {
    const b2Fixture* f = c.body->GetFixtureList();
    ASSERT_NE(f, nullptr) << c.what;
    // With a single fixture, the checks on the first one describe the whole body.
    EXPECT_EQ(f->GetNext(), nullptr) << c.what << ": one fixture per body";
    EXPECT_EQ(c.body->GetType(), c.type) << c.what;
    EXPECT_EQ(f->IsSensor(), c.sensor) << c.what;
    EXPECT_EQ(f->GetShape()->GetType(), b2Shape::e_circle) << c.what;
    EXPECT_FLOAT_EQ(f->GetDensity(), 33.152538f) << c.what;
    EXPECT_EQ(f->GetFriction(), 0.f) << c.what;
    // Balls, items and pockets share one material and differ in body type and sensor flag.
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.8f) << c.what;
    EXPECT_EQ(f->GetFilterData().categoryBits, 0x0001) << c.what;
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF) << c.what;
    EXPECT_EQ(f->GetFilterData().groupIndex, 0) << c.what;
    // A bullet body gets continuous collision against other moving bodies too, so a fast ball does
    // not pass through another between two steps.
    EXPECT_TRUE(c.body->IsBullet()) << c.what;
    EXPECT_FALSE(c.body->IsFixedRotation()) << c.what;
    EXPECT_TRUE(c.body->IsSleepingAllowed()) << c.what;
  }
  EXPECT_FLOAT_EQ(Find(PHYSICS_BALL_3)->m_pBody->GetLinearDamping(), 0.5f);
  EXPECT_FLOAT_EQ(Find(PHYSICS_BALL_3)->m_pBody->GetAngularDamping(), 0.5f);

  int rails = 0;
  for (b2Body* body = T().m_pWorld->GetBodyList(); body; body = body->GetNext()) {
    if (BodySpriteOf(body)) continue;
    EXPECT_EQ(body->GetType(), b2_staticBody);
    // The fixtures are counted in the loop header, across the bodies without a sprite; the total
    // is checked after the loop.
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext(), ++rails) {
      EXPECT_EQ(f->GetShape()->GetType(), b2Shape::e_polygon);
      EXPECT_EQ(f->GetDensity(), 0.f);
      // Box2D mixes friction as a geometric mean and takes the larger restitution. With a ball's 0
      // and 0.8, a rail contact therefore has no friction and a restitution of 0.8, whatever the
      // rail's own values suggest.
      EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
      EXPECT_EQ(f->GetRestitution(), 0.f);
      EXPECT_FALSE(f->IsSensor());
    }
  }
  EXPECT_EQ(rails, 6);
  EXPECT_EQ(T().m_pWorld->GetGravity().x, 0.f);
  EXPECT_EQ(T().m_pWorld->GetGravity().y, 0.f);
  EXPECT_TRUE(T().m_pWorld->GetAllowSleeping());
  EXPECT_TRUE(T().m_pWorld->GetContinuousPhysics());
  EXPECT_FALSE(T().m_pWorld->GetSubStepping());
  EXPECT_TRUE(T().m_pWorld->GetWarmStarting());
}

// A white ball rolled straight down into the bottom middle pocket: an open
// pocket takes it; a closed one is a bumper it bounces off.
TEST_F(TableWorldTest, ClosedPocketDeflectsOpenPocketTakes) {
  struct Case {
    const char* name;
    _eSlotItem item;
    bool taken;
  } cases[] = {
      {"plain pocket", SLOT_ITEM_NONE, true},
      {"block", SLOT_ITEM_BLOCK, false},
      {"moving block", SLOT_ITEM_RANDOM_BLOCK, false},
  };
  for (const Case& c : cases) {
    Start(0);
    const eng::Vec2 pocket = PocketCentre(1);
    // The white ball starts straight above the pocket, which is at (481, 65), so it rolls into the
    // gap between the two bottom rails without touching them. The coloured ball stands out of its
    // way.
    Place({{PHYSICS_WHITE_BALL, pocket.x, 200}, {PHYSICS_BALL_1, 700, 400}});
    T().SetPoolItem(1, c.item);
    // An open pocket is a sensor, which reports the contact and lets the ball in; a block makes
    // the same fixture solid.
    EXPECT_EQ(T().m_vBodySprites[1]->m_pBody->GetFixtureList()->IsSensor(), c.taken) << c.name;
    Strike(eng::Vec2(0.f, -400.f));
    // The way is 135 pixels at 400 a second, about 20 frames before damping, so 40 frames leave
    // time for the bounce.
    Frames(40);
    if (c.taken) {
      EXPECT_EQ(T().m_pWhiteBall, nullptr) << c.name;
      EXPECT_TRUE(T().m_bFoul) << c.name;
    } else {
      ASSERT_NE(T().m_pWhiteBall, nullptr) << c.name;
      EXPECT_GT(T().m_pWhiteBall->m_pBody->GetLinearVelocity().y, 0.f) << c.name << ": bounced back up";
      EXPECT_GT(PixelPosition(T().m_pWhiteBall).y, pocket.y + 22.f) << c.name;
    }
  }
}

TEST_F(TableWorldTest, PicturesFollowTheBodyAndTheBombFlickers) {
  Place({{PHYSICS_WHITE_BALL, 300, 300}, {PHYSICS_BOMB, 500, 300}});
  CBodySprite* bomb = Find(PHYSICS_BOMB);
  CBodySprite* white = Find(PHYSICS_WHITE_BALL);
  ASSERT_NE(bomb, nullptr);
  // The flicker pictures belong to the bomb; an ordinary ball leaves these pointers null.
  for (eng::Node* flicker : bomb->m_pFlicker) ASSERT_NE(flicker, nullptr);
  for (eng::Node* flicker : white->m_pFlicker) EXPECT_EQ(flicker, nullptr);
  ASSERT_NE(bomb->m_pImage, nullptr);
  EXPECT_EQ(static_cast<eng::Sprite*>(bomb->m_pImage)->GetSpriteFrameName(), "Game_Img_Ball010.png");
  EXPECT_EQ(static_cast<eng::Sprite*>(white->m_pImage)->GetSpriteFrameName(), "Game_Img_Ball009.png");
  EXPECT_EQ(bomb->m_pImage->GetLocalZOrder(), 10);
  EXPECT_EQ(bomb->m_pShadow->GetLocalZOrder(), 9);

  const b2Vec2 p(400.f, 250.f);
  // UpdatePosition adds its time step to this clock, so starting from 0 makes the two calls below
  // land at 0.44 s and 0.45 s.
  bomb->m_fTime = 0.f;
  bomb->UpdatePosition(0.44f, p);
  // The position is passed in pixels. The picture sits one pixel left and down of it and the
  // shadow two down.
  EXPECT_EQ(bomb->m_pImage->GetPosition(), eng::Vec2(399.f, 249.f));
  EXPECT_EQ(bomb->m_pShadow->GetPosition(), eng::Vec2(400.f, 248.f));
  EXPECT_EQ(bomb->m_pFlicker[2]->GetPosition(), eng::Vec2(388.f, 260.f));
  EXPECT_FALSE(bomb->m_pFlicker[0]->IsVisible());
  EXPECT_FALSE(bomb->m_pFlicker[1]->IsVisible());
  EXPECT_TRUE(bomb->m_pFlicker[2]->IsVisible()) << "frame 2 at 0.44 s";
  // The flicker cycle starts over at 0.45 s, so a hundredth of a second is enough to go from the
  // last frame back to the first.
  bomb->UpdatePosition(0.01f, p);
  EXPECT_TRUE(bomb->m_pFlicker[0]->IsVisible()) << "frame 0 again at 0.45 s";
  EXPECT_FALSE(bomb->m_pFlicker[2]->IsVisible());

  const _ePhysicsType own = white->m_eType;
  // The type is overwritten to try isSlot on a range of kinds, with the border between 12 and 13.
  // The real type is put back afterwards, as the ball is still on the table.
  for (int kind = -1; kind <= 18; ++kind) {
    white->m_eType = static_cast<_ePhysicsType>(kind);
    EXPECT_EQ(white->isSlot(), kind >= 13) << "kind " << kind;
  }
  white->m_eType = own;
}

}  // namespace
}  // namespace table_test
