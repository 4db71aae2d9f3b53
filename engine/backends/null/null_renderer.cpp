/*
 * Keeps a list of the current frame's draw calls instead of drawing them. Beginning a frame clears
 * the earlier calls, then each accepted draw adds an entry with its own data and the clip in
 * force, so a clip change affects later draws only.
 */
#include "engine/backends/null/null_renderer.h"

#include <algorithm>

#include "engine/render/texture.h"

namespace eng {

void NullRenderer::DoBeginFrame(Color4B clear) {
  ClearCalls();
  ++m_frames;
  m_clear = clear;
}

// Counts a draw as dropped when recording is off or the list already holds kMaxCalls entries.
bool NullRenderer::Keep() {
  if (m_recording && m_calls.size() < kMaxCalls) return true;
  ++m_dropped;
  return false;
}

void NullRenderer::DoDrawQuad(const QuadDraw& quad, const QuadCorners& corners) {
  if (!Keep()) return;
  Call call;
  call.kind = Kind::Quad;
  call.texture = quad.texture;
  if (quad.texture) {
    call.textureId = quad.texture->GetId();
    call.textureKey = quad.texture->GetKey();
  }
  if (quad.name) call.name = *quad.name;
  call.corners = corners;
  call.bounds = corners.Bounds();
  call.source = quad.source;
  call.sourceRotated = quad.sourceRotated;
  call.color = quad.color;
  call.blend = quad.blend;
  call.clipped = m_clipOn;
  call.clip = m_clip;
  m_calls.push_back(std::move(call));
}

void NullRenderer::DoDrawTriangles(const Texture* texture, const Vertex* vertices, size_t count, BlendFunc blend) {
  if (!Keep()) return;
  Call call;
  call.kind = Kind::Triangles;
  call.texture = texture;
  if (texture) {
    call.textureId = texture->GetId();
    call.textureKey = texture->GetKey();
  }
  call.vertices.assign(vertices, vertices + count);
  // The first vertex seeds the box, so count must be at least 1. Points (2,3), (6,3) and (2,8)
  // give a box at (2,3), 4 wide and 5 high.
  float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
  for (size_t i = 1; i < count; ++i) {
    minX = std::min(minX, vertices[i].position.x);
    maxX = std::max(maxX, vertices[i].position.x);
    minY = std::min(minY, vertices[i].position.y);
    maxY = std::max(maxY, vertices[i].position.y);
  }
  call.bounds = Rect(minX, minY, maxX - minX, maxY - minY);
  // One color stands for the whole call here; the copied vertices keep their own.
  call.color = vertices[0].color;
  call.blend = blend;
  call.clipped = m_clipOn;
  call.clip = m_clip;
  m_calls.push_back(std::move(call));
}

void NullRenderer::ApplyClip(bool enabled, const Rect& sceneRect) {
  m_clipOn = enabled;
  m_clip = enabled ? sceneRect : Rect();
}

}  // namespace eng
