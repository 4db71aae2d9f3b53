/*
 * Holds the rectangle and affine operations too long for the header, and the named colours.
 * Rectangles are combined through their min and max edges and turned back into origin and size at
 * the end.
 */
#include "engine/base/math.h"

#include <algorithm>

namespace eng {

const Color3B Color3B::kWhite{255, 255, 255};
const Color3B Color3B::kBlack{0, 0, 0};
const Color3B Color3B::kRed{255, 0, 0};
const Color3B Color3B::kGreen{0, 255, 0};
const Color3B Color3B::kBlue{0, 0, 255};
const Color3B Color3B::kYellow{255, 255, 0};
const Color3B Color3B::kMagenta{255, 0, 255};

Rect Rect::Union(const Rect& o) const {
  float minX = std::min(MinX(), o.MinX()), minY = std::min(MinY(), o.MinY());
  float maxX = std::max(MaxX(), o.MaxX()), maxY = std::max(MaxY(), o.MaxY());
  return {minX, minY, maxX - minX, maxY - minY};
}

Rect Rect::Intersection(const Rect& o) const {
  float minX = std::max(MinX(), o.MinX()), minY = std::max(MinY(), o.MinY());
  float maxX = std::min(MaxX(), o.MaxX()), maxY = std::min(MaxY(), o.MaxY());
  // Rectangles that only share an edge also end here, although Intersects counts them as meeting.
  if (maxX <= minX || maxY <= minY) return {minX, minY, 0.f, 0.f};
  return {minX, minY, maxX - minX, maxY - minY};
}

Affine Affine::Rotation(float radians) {
  float s = std::sin(radians), co = std::cos(radians);
  return {co, s, -s, co, 0.f, 0.f};
}

Affine Affine::Inverted() const {
  float det = a * d - b * c;
  // A transform that flattens the plane, such as a scale of 0, has no inverse; the identity avoids
  // dividing by zero.
  if (det == 0.f) return Identity();
  float inv = 1.f / det;
  // Scale 2 with tx 10 has det 4, giving scale 0.5 and tx -5, so 10 maps back to 0.
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect Affine::ApplyRect(const Rect& r) const {
  Vec2 p[4] = {Apply({r.MinX(), r.MinY()}), Apply({r.MaxX(), r.MinY()}),
               Apply({r.MinX(), r.MaxY()}), Apply({r.MaxX(), r.MaxY()})};
  // After a rotation any corner can be the extreme one, so all four are compared.
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
