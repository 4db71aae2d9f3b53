#pragma once
// Small vector helpers of the table screen: the aim direction, turning the
// aim, distances and the length of a pocketed ball's flight to the tray.
// Pixels unless the caller says otherwise; the float/double mix of each
// helper is part of its result (the aim and the guide are compared to the
// pixel).

#include "engine/action/transform_actions.h"
#include "engine/base/math.h"

// Unit vector from b towards a; the zero vector when they coincide.
eng::Vec2 Math_getNormal(eng::Vec2 a, eng::Vec2 b);

// v turned by `angle` (degrees when `inDegrees`, else radians). A positive
// angle turns clockwise on screen (y up); the length of v is kept.
eng::Vec2 Math_pointRotation(eng::Vec2 v, float angle, bool inDegrees);

float Math_p2pDistance(eng::Vec2 a, eng::Vec2 b);

// Arc length from parameter 0 to t of the quadratic Bézier curve that starts
// at config.control1, is pulled by config.control2 and ends at config.end
// (the points are truncated to whole pixels first). Closed form; where it
// has no value (the three points on one line) the length is integrated
// numerically instead, so the result is always finite.
float Math_getBezierLength(const eng::BezierConfig& config, float t);
float Math_getBezierLength(eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2, float t);
