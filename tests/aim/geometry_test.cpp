// The table's vector helpers: the aim turns clockwise for positive angles,
// the normal of coincident points is zero, and the tray's flight length is
// the true arc length of the quadratic curve.

#include <cmath>

#include <gtest/gtest.h>

#include "table/geometry.h"

namespace {

TEST(Geometry, NormalPointsFromSecondToFirstAndIsZeroForCoincidentPoints) {
  // The difference (3, 4) has length 5, so the unit vector is (0.6, 0.8); swapping the arguments
  // would flip both signs.
  const eng::Vec2 n = Math_getNormal({13.f, 4.f}, {10.f, 0.f});
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.y, 0.8f);
  // Coincident points have length zero, and dividing by it would give NaN, which fails both
  // equality checks below.
  const eng::Vec2 zero = Math_getNormal({5.f, 5.f}, {5.f, 5.f});
  EXPECT_EQ(zero.x, 0.f);
  EXPECT_EQ(zero.y, 0.f);
}

TEST(Geometry, PositiveRotationTurnsClockwiseAndKeepsLength) {
  struct Case {
    const char* name;
    eng::Vec2 v;
    float angle;
    bool degrees;
    eng::Vec2 expected;
  } cases[] = {
      {"up by +90 deg goes right", {0.f, 1.f}, 90.f, true, {1.f, 0.f}},
      {"right by +90 deg goes down", {1.f, 0.f}, 90.f, true, {0.f, -1.f}},
      {"right by -90 deg goes up", {1.f, 0.f}, -90.f, true, {0.f, 1.f}},
      {"length 10 by 180 deg", {10.f, 0.f}, 180.f, true, {-10.f, 0.f}},
      {"radians", {0.f, 2.f}, 3.1415927f / 2.f, false, {2.f, 0.f}},
      {"(-10, 0) by 0 stays", {-10.f, 0.f}, 0.f, true, {-10.f, 0.f}},
  };
  for (const Case& c : cases) {
    // With y up, a clockwise turn by a is (x cos a + y sin a, y cos a - x sin a), so (0, 1) at 90
    // degrees gives (1, 0). The tolerance absorbs float cosines that miss zero.
    const eng::Vec2 r = Math_pointRotation(c.v, c.angle, c.degrees);
    EXPECT_NEAR(r.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(r.y, c.expected.y, 1e-5f) << c.name;
  }
  // atan2 counts counter-clockwise as positive, hence the expected minus sign.
  const eng::Vec2 small = Math_pointRotation({1.f, 0.f}, 0.02f, true);
  EXPECT_NEAR(std::atan2(small.y, small.x) * 180.f / 3.1415927f, -0.02f, 1e-5f)
      << "the wheel's fine step turns the aim by 0.02 degree clockwise";
}

TEST(Geometry, PointDistance) {
  EXPECT_FLOAT_EQ(Math_p2pDistance({1.f, 1.f}, {4.f, 5.f}), 5.f);
  EXPECT_FLOAT_EQ(Math_p2pDistance({2.f, 2.f}, {2.f, 2.f}), 0.f);
}

TEST(Geometry, BezierLengthIsTheArcLengthOfTheQuadratic) {
  struct Case {
    const char* name;
    eng::Vec2 p0, p1, p2;
    // Curve parameter at which measuring stops, not a share of the length; 0.5 gives half the
    // length only because that arch is symmetric.
    float t;
    float expected;
    // Set per case, as the collinear curves are allowed a larger error.
    float tolerance;
  } cases[] = {
      {"arch through (50, 100)", {0.f, 0.f}, {50.f, 100.f}, {100.f, 0.f}, 1.f, 147.894f, 0.0005f},
      {"corner at (100, 0)", {0.f, 0.f}, {100.f, 0.f}, {100.f, 100.f}, 1.f, 162.323f, 0.0005f},
      {"half of the symmetric arch", {0.f, 0.f}, {50.f, 100.f}, {100.f, 0.f}, 0.5f, 147.894f / 2.f, 0.0005f},
      {"straight line, control point halfway (no closed form)", {0.f, 0.f}, {50.f, 0.f}, {100.f, 0.f}, 1.f, 100.f, 0.001f},
      {"straight line, control point off centre", {0.f, 0.f}, {20.f, 0.f}, {100.f, 0.f}, 1.f, 100.f, 0.01f},
      {"folded back beyond the start", {0.f, 0.f}, {-50.f, 0.f}, {100.f, 0.f}, 1.f, 125.f, 0.05f},
  };
  for (const Case& c : cases) {
    // In the folded case x(t) = 200t² - 100t, which falls to -12.5 at t = 0.25 and then climbs to
    // 100: 12.5 + 112.5 = 125, not the end-to-end distance of 100.
    const float length = Math_getBezierLength(eng::BezierConfig{c.p0, c.p1, c.p2}, c.t);
    // With p1 halfway, p0 - 2 p1 + p2 is zero, so a formula dividing by it would yield NaN or
    // infinity.
    EXPECT_TRUE(std::isfinite(length)) << c.name;
    EXPECT_NEAR(length, c.expected, c.tolerance) << c.name;
  }
}

}  // namespace
