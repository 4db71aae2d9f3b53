/*
 * Turns segments, circles, dots and rectangles into coloured triangles and sends them to the
 * renderer in one untextured batch. The shape calls append to m_vertices through AddQuad and
 * AddTriangle, so later shapes follow earlier ones in the batch. Draw leaves that list untouched
 * and writes transformed, tinted copies into m_scratch, which lets the same shapes be redrawn
 * under a different transform or colour until Clear empties them.
 */
#include "engine/draw/draw_node.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/sprite.h"

namespace eng {
namespace {

Color4B ToBytes(Color4F c) {
  // Adding 0.5 rounds to the nearest byte instead of truncating: 0.5 becomes 127.5 + 0.5 = 128.
  // Clamping first keeps the cast in range.
  auto byte = [](float v) { return static_cast<uint8_t>(Clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Largest number of segments a circle is cut into.
constexpr unsigned kMaxSegments = 4096;

}  // namespace

DrawNode* DrawNode::Create() { return CreateAutoreleased<DrawNode>(); }

void DrawNode::AddTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
  m_vertices.push_back({a, color, {}});
  m_vertices.push_back({b, color, {}});
  m_vertices.push_back({c, color, {}});
}

void DrawNode::AddQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color4B color) {
  AddTriangle(a, b, c, color);
  // Corners must run in order round the outline, since the quad is split along its a-c diagonal.
  AddTriangle(a, c, d, color);
}

void DrawNode::DrawSegment(Vec2 from, Vec2 to, float width, Color4F color) {
  // Written as a negation so that a NaN width is rejected too.
  if (!(width > 0.f)) return;
  Vec2 along = to - from;
  float length = along.Length();
  if (length <= 0.f) return;
  Vec2 dir = along / length;
  // Half the width goes to each side: a line along +x with width 4 gives the normal (0, 2), so the
  // band is 4 wide.
  Vec2 normal(-dir.y * width * 0.5f, dir.x * width * 0.5f);
  AddQuad(from + normal, to + normal, to - normal, from - normal, ToBytes(color));
}

void DrawNode::DrawCircle(Vec2 center, float radius, float angle, unsigned segments, bool lineToCenter,
                          Color4F color) {
  DrawCircle(center, radius, angle, segments, lineToCenter, m_lineWidth, color);
}

void DrawNode::DrawCircle(Vec2 center, float radius, float angle, unsigned segments, bool lineToCenter, float width,
                          Color4F color) {
  if (segments < 2 || !(radius > 0.f) || !(width > 0.f)) return;
  if (segments > kMaxSegments) segments = kMaxSegments;
  Color4B bytes = ToBytes(color);
  // A ring of quads between the inner and outer radius, so corners join.
  float inner = std::max(0.f, radius - width * 0.5f), outer = radius + width * 0.5f;
  float step = 2.f * kPi / static_cast<float>(segments);
  for (unsigned i = 0; i < segments; ++i) {
    // Angles come from the index, not a running sum, so neighbouring quads compute the same shared
    // edge and rounding error does not build up.
    float a0 = angle + step * static_cast<float>(i), a1 = angle + step * static_cast<float>(i + 1);
    Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    AddQuad(center + d0 * inner, center + d0 * outer, center + d1 * outer, center + d1 * inner, bytes);
  }
  if (lineToCenter) DrawSegment(center, center + Vec2(std::cos(angle), std::sin(angle)) * radius, width, color);
}

void DrawNode::DrawDot(Vec2 center, float radius, Color4F color, unsigned segments) {
  if (segments < 3 || !(radius > 0.f)) return;
  if (segments > kMaxSegments) segments = kMaxSegments;
  Color4B bytes = ToBytes(color);
  float step = 2.f * kPi / static_cast<float>(segments);
  for (unsigned i = 0; i < segments; ++i) {
    float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    AddTriangle(center, center + Vec2(std::cos(a0), std::sin(a0)) * radius,
                center + Vec2(std::cos(a1), std::sin(a1)) * radius, bytes);
  }
}

void DrawNode::DrawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
  AddQuad(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y), ToBytes(color));
}

void DrawNode::Clear() { m_vertices.clear(); }

void DrawNode::Draw(Renderer& renderer, const DrawContext& context) {
  if (m_vertices.empty()) return;
  m_scratch.resize(m_vertices.size());
  for (size_t i = 0; i < m_vertices.size(); ++i) {
    m_scratch[i].position = context.world.Apply(m_vertices[i].position);
    m_scratch[i].color = MultiplyColor(m_vertices[i].color, context.color);
    m_scratch[i].texCoord = Vec2();
  }
  renderer.DrawTriangles(nullptr, m_scratch.data(), m_scratch.size(), GetBlendFunc());
}

}  // namespace eng
