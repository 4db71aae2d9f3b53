/*
 * Does the part of drawing that is the same for each backend: it keeps the clip stack and the
 * statistics, drops work that cannot show, and hands the rest to the backend's virtual methods.
 * Frames must not nest, and each clip push needs its own pop. A shared list of live renderers lets
 * a dying texture reach each of them.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace eng {
namespace {

// Live renderers, told when a texture dies. Engine thread only. Never
// destroyed, so textures released during static destruction still find it.
std::vector<Renderer*>& LiveRenderers() {
  static auto* renderers = new std::vector<Renderer*>();
  return *renderers;
}

// A picture that cannot change the destination is not sent to the backend.
bool IsInvisible(Color4B color, BlendFunc blend) {
  // With alpha 0 the source is weighted by 0 and the destination by 1 in both cases. Other
  // factors, such as a source factor of One, could still add colour.
  return color.a == 0 && blend.src == BlendFactor::SrcAlpha &&
         (blend.dst == BlendFactor::One || blend.dst == BlendFactor::OneMinusSrcAlpha);
}

}  // namespace

Rect QuadCorners::Bounds() const {
  float minX = std::min({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
  float maxX = std::max({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
  float minY = std::min({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
  float maxY = std::max({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
  return {minX, minY, maxX - minX, maxY - minY};
}

Renderer::Renderer() { LiveRenderers().push_back(this); }

Renderer::~Renderer() {
  auto& live = LiveRenderers();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Renderer::NotifyTextureDestroyed(uint64_t textureId) {
  // OnTextureDestroyed must not create or destroy a renderer, as that would change the list during
  // this loop.
  for (Renderer* renderer : LiveRenderers()) renderer->OnTextureDestroyed(textureId);
}

void Renderer::BeginFrame(Color4B clear) {
  ENG_ASSERT(!m_inFrame && "BeginFrame twice without EndFrame");
  m_inFrame = true;
  m_stats = RenderStats{};
  if (!m_clips.empty()) {
    m_clips.clear();
  }
  // Runs even when no clip was left, so the backend has clipping off before it starts the frame.
  ApplyClip(false, Rect{});
  DoBeginFrame(clear);
}

void Renderer::EndFrame() {
  ENG_ASSERT(m_inFrame && "EndFrame without BeginFrame");
  if (!m_clips.empty()) {
    ENG_LOG_WARN("render: %zu clip rectangles still pushed at the end of the frame", m_clips.size());
    m_clips.clear();
    ApplyClip(false, Rect{});
  }
  DoEndFrame();
  m_inFrame = false;
}

QuadCorners Renderer::ComputeCorners(const QuadDraw& quad) {
  const Rect& r = quad.local;
  Vec2 tl{r.MinX(), r.MaxY()}, tr{r.MaxX(), r.MaxY()};
  Vec2 bl{r.MinX(), r.MinY()}, br{r.MaxX(), r.MinY()};
  // Swapping corners before the transform mirrors the picture within `local`: for a 10 by 20
  // rectangle at the origin, flipX puts topLeft at (10, 20) before `world` applies.
  if (quad.flipX) {
    std::swap(tl, tr);
    std::swap(bl, br);
  }
  if (quad.flipY) {
    std::swap(tl, bl);
    std::swap(tr, br);
  }
  const Affine& w = quad.world;
  return {w.Apply(tl), w.Apply(tr), w.Apply(bl), w.Apply(br)};
}

void Renderer::DrawQuad(const QuadDraw& quad) {
  if (IsClipEmpty() || IsInvisible(quad.color, quad.blend) || quad.local.size.width == 0.f ||
      quad.local.size.height == 0.f) {
    ++m_stats.culled;
    return;
  }
  QuadCorners corners = ComputeCorners(quad);
  Rect bounds = corners.Bounds();
  Rect visible = GetClipRect();
  // Compares bounding boxes, so a rotated quad near a corner may pass though nothing of it shows.
  // Touching edges count as outside.
  if (bounds.MaxX() <= visible.MinX() || bounds.MinX() >= visible.MaxX() ||
      bounds.MaxY() <= visible.MinY() || bounds.MinY() >= visible.MaxY()) {
    ++m_stats.culled;
    return;
  }
  ++m_stats.quads;
  DoDrawQuad(quad, corners);
}

void Renderer::DrawTriangles(const Texture* texture, const Vertex* vertices, size_t count, BlendFunc blend) {
  ENG_ASSERT(count % 3 == 0 && "DrawTriangles takes whole triangles");
  if (count < 3 || IsClipEmpty()) return;
  ++m_stats.triangleBatches;
  m_stats.triangles += static_cast<int>(count / 3);
  DoDrawTriangles(texture, vertices, count - count % 3, blend);
}

Rect Renderer::GetClipRect() const {
  if (!m_clips.empty()) return m_clips.back();
  Size size = GetOutputSize();
  return {0.f, 0.f, size.width, size.height};
}

void Renderer::PushClipRect(const Rect& sceneRect) {
  Rect clip = sceneRect;
  // Negative sizes are turned round: x 50 with width -20 becomes x 30 with width 20.
  if (clip.size.width < 0.f) { clip.origin.x += clip.size.width; clip.size.width = -clip.size.width; }
  if (clip.size.height < 0.f) { clip.origin.y += clip.size.height; clip.size.height = -clip.size.height; }
  if (!m_clips.empty()) clip = m_clips.back().Intersection(clip);
  m_clips.push_back(clip);
  // An empty clip is stacked so that its pop matches, but not sent to the backend; the draw calls
  // stop at IsClipEmpty instead.
  if (!IsClipEmpty()) ApplyClip(true, clip);
}

void Renderer::PopClipRect() {
  ENG_ASSERT(!m_clips.empty() && "PopClipRect without PushClipRect");
  if (m_clips.empty()) return;
  m_clips.pop_back();
  // If the outer clip is itself empty, the backend is told nothing, since drawing stays blocked.
  if (m_clips.empty()) {
    ApplyClip(false, Rect{});
  } else if (!IsClipEmpty()) {
    ApplyClip(true, m_clips.back());
  }
}

}  // namespace eng
