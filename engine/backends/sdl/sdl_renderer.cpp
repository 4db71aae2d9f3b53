/*
 * Draws quads and triangles through an SDL renderer that it does not own. A textured draw goes
 * through Prepare, which keeps one SDL texture per engine texture id and refreshes it when the
 * generation changes; SetTextureState then sets tint and blend where they differ from the recorded
 * ones. Textured rectangles go out as copies, upright plain ones as fills, and other shapes as
 * geometry. Scene y points up and SDL's down, so positions and clips are turned over on the way.
 * The SDL renderer must outlive this object, whose destructor destroys the textures.
 */
#include "engine/backends/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

SDL_BlendFactor ToSdlFactor(BlendFactor factor) {
  switch (factor) {
    case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
  }
  return SDL_BLENDFACTOR_ONE;
}

// The built-in mode that does exactly this, or SDL_BLENDMODE_INVALID.
SDL_BlendMode ExactBuiltIn(BlendFunc f) {
  using B = BlendFactor;
  if (f.src == B::SrcAlpha && f.dst == B::OneMinusSrcAlpha) return SDL_BLENDMODE_BLEND;
  if (f.src == B::SrcAlpha && f.dst == B::One) return SDL_BLENDMODE_ADD;
  if (f.src == B::One && f.dst == B::Zero) return SDL_BLENDMODE_NONE;
  // Both pairs come to source times destination: one scales the destination by the source colour,
  // the other the source by the destination colour.
  if ((f.src == B::Zero && f.dst == B::SrcColor) || (f.src == B::DstColor && f.dst == B::Zero)) {
    return SDL_BLENDMODE_MOD;
  }
  return SDL_BLENDMODE_INVALID;
}

// The closest built-in mode for renderers without composed modes.
SDL_BlendMode NearestBuiltIn(BlendFunc f) {
  using B = BlendFactor;
  // The destination factor decides first: One with One becomes ADD, while One with
  // OneMinusSrcAlpha falls through to BLEND.
  if (f.dst == B::One) return SDL_BLENDMODE_ADD;
  if (f.src == B::DstColor || f.dst == B::SrcColor) return SDL_BLENDMODE_MOD;
  if (f.dst == B::Zero && f.src == B::One) return SDL_BLENDMODE_NONE;
  return SDL_BLENDMODE_BLEND;
}

// Key for m_blendModes, with the source factor above the low eight bits and the destination factor
// in them.
uint32_t PackBlend(BlendFunc f) { return (static_cast<uint32_t>(f.src) << 8) | static_cast<uint32_t>(f.dst); }

SDL_Color ToSdlColor(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }

// The software renderer cuts a copy's position and its size to whole output
// pixels separately, so two pictures that share an edge can leave a column
// of pixels between them at scales that are not whole numbers. Rounding both
// edges in output pixels instead makes shared edges meet; the quarter pixel
// keeps the cut from landing one pixel short. `sx` and `sy` are the logical
// scaling of the renderer.
SDL_FRect SnapToOutputPixels(const SDL_FRect& r, float sx, float sy) {
  // At scale 1.5, a picture from 1 to 2 has edges 1.5 and 3, rounded to 2 and 3; its neighbour
  // from 2 to 3 gets 3 and 5. Both round the shared edge to 3, so no gap opens.
  const float x0 = std::round(r.x * sx), x1 = std::round((r.x + r.w) * sx);
  const float y0 = std::round(r.y * sy), y1 = std::round((r.y + r.h) * sy);
  return SDL_FRect{(x0 + 0.25f) / sx, (y0 + 0.25f) / sy, (x1 - x0 + 0.25f) / sx, (y1 - y0 + 0.25f) / sy};
}

}  // namespace

// Vertex buffer for DoDrawTriangles, kept between calls so that its memory is reused.
struct SdlRenderer::Scratch {
  std::vector<SDL_Vertex> vertices;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size outputSize)
    : m_renderer(renderer), m_size(outputSize), m_scratch(std::make_unique<Scratch>()) {
  ENG_ASSERT(renderer && "SdlRenderer needs an SDL renderer");
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
    m_backendName = info.name ? info.name : "";
    // Prepare takes a limit of 0 as no limit.
    m_maxTextureSide = std::min(info.max_texture_width, info.max_texture_height);
  }
  m_snapToPixels = m_backendName == "software";
  // Probe composed blend modes once with a tiny texture.
  SDL_Texture* probe = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (probe) {
    SDL_BlendMode composed = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // SDL refuses a mode the renderer cannot do, and BlendModeFor then settles for the nearest
    // built-in one.
    m_composedBlend = SDL_SetTextureBlendMode(probe, composed) == 0;
    SDL_DestroyTexture(probe);
  }
}

// Must run while the SDL renderer still exists, because destroying that renderer takes its
// textures with it.
SdlRenderer::~SdlRenderer() { ForgetAllTextures(); }

void SdlRenderer::ForgetAllTextures() {
  for (auto& entry : m_uploads) {
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
  }
  m_uploads.clear();
}

void SdlRenderer::OnTextureDestroyed(uint64_t textureId) {
  auto found = m_uploads.find(textureId);
  if (found == m_uploads.end()) return;
  if (found->second.texture) SDL_DestroyTexture(found->second.texture);
  m_uploads.erase(found);
}

// Returns the upload for a texture, creating or refreshing its SDL copy first, or null when it
// cannot be drawn; callers then skip the draw. The entry belongs to m_uploads and is gone after
// OnTextureDestroyed or ForgetAllTextures.
SdlRenderer::Upload* SdlRenderer::Prepare(const Texture& texture) {
  Upload& upload = m_uploads[texture.GetId()];
  // Pixels are unchanged, so at most the filter needs to follow the texture.
  if (upload.texture && upload.generation == texture.GetGeneration()) {
    if (upload.smooth != texture.IsSmooth()) {
      upload.smooth = texture.IsSmooth();
      SDL_SetTextureScaleMode(upload.texture, upload.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    return &upload;
  }
  int w = texture.GetWidth(), h = texture.GetHeight();
  if (upload.texture) {
    int oldW = 0, oldH = 0;
    SDL_QueryTexture(upload.texture, nullptr, nullptr, &oldW, &oldH);
    // New pixels of the same size go into the existing SDL texture, which keeps its tint and blend
    // mode, so the recorded state stays true.
    if (oldW == w && oldH == h) {
      SDL_UpdateTexture(upload.texture, nullptr, texture.GetPixels(), w * 4);
      upload.generation = texture.GetGeneration();
      if (m_releasePixels) texture.ReleasePixels();
      return &upload;
    }
    SDL_DestroyTexture(upload.texture);
    // The recorded tint and blend mode described the destroyed texture and must not be taken for
    // the state of a new one.
    upload = Upload{};
  }
  if (m_maxTextureSide > 0 && (w > m_maxTextureSide || h > m_maxTextureSide)) {
    // The entry stays without a texture, so each draw comes back here; noting the generation keeps
    // the warning to one per version of the picture.
    if (upload.generation != texture.GetGeneration()) {
      ENG_LOG_WARN("render: texture %s of %dx%d is larger than the renderer takes (%d)", texture.GetKey().c_str(), w,
                   h, m_maxTextureSide);
      upload.generation = texture.GetGeneration();
    }
    return nullptr;
  }
  upload.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!upload.texture) {
    ENG_LOG_WARN("render: cannot upload texture %s: %s", texture.GetKey().c_str(), SDL_GetError());
    // Dropping the entry makes the next draw try the upload again.
    m_uploads.erase(texture.GetId());
    return nullptr;
  }
  SDL_UpdateTexture(upload.texture, nullptr, texture.GetPixels(), w * 4);
  // Counts textures created, not refreshes in place.
  ++m_uploadCount;
  // The renderer has its copy; a package picture can read its pixels again.
  if (m_releasePixels) texture.ReleasePixels();
  upload.generation = texture.GetGeneration();
  upload.smooth = texture.IsSmooth();
  SDL_SetTextureScaleMode(upload.texture, upload.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  // Set and recorded together, so that SetTextureState compares against what SDL really has.
  SDL_SetTextureBlendMode(upload.texture, SDL_BLENDMODE_BLEND);
  upload.blendMode = SDL_BLENDMODE_BLEND;
  return &upload;
}

SDL_Texture* SdlRenderer::GetSdlTexture(const Texture& texture) {
  Upload* upload = Prepare(texture);
  return upload ? upload->texture : nullptr;
}

// Picks the mode for a blend function once and remembers it: an exact built-in mode first, then a
// composed one if the probe succeeded, then the nearest built-in.
int SdlRenderer::BlendModeFor(BlendFunc blend) {
  uint32_t key = PackBlend(blend);
  auto found = m_blendModes.find(key);
  if (found != m_blendModes.end()) return found->second;
  SDL_BlendMode mode = ExactBuiltIn(blend);
  if (mode == SDL_BLENDMODE_INVALID) {
    if (m_composedBlend) {
      // Colour as asked; alpha accumulates as for ordinary blending.
      mode = SDL_ComposeCustomBlendMode(ToSdlFactor(blend.src), ToSdlFactor(blend.dst), SDL_BLENDOPERATION_ADD,
                                        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                        SDL_BLENDOPERATION_ADD);
    } else {
      mode = NearestBuiltIn(blend);
    }
  }
  m_blendModes.emplace(key, static_cast<int>(mode));
  return static_cast<int>(mode);
}

// Calls SDL only for what differs from the last draw with this texture, so `upload` must mirror
// the SDL texture's state; changing the tint or blend mode elsewhere would leave it stale.
void SdlRenderer::SetTextureState(Upload& upload, Color4B modulation, int blendMode) {
  if (modulation.r != upload.modulation.r || modulation.g != upload.modulation.g ||
      modulation.b != upload.modulation.b) {
    SDL_SetTextureColorMod(upload.texture, modulation.r, modulation.g, modulation.b);
  }
  if (modulation.a != upload.modulation.a) SDL_SetTextureAlphaMod(upload.texture, modulation.a);
  upload.modulation = modulation;
  if (blendMode != upload.blendMode) {
    if (SDL_SetTextureBlendMode(upload.texture, static_cast<SDL_BlendMode>(blendMode)) != 0) {
      SDL_SetTextureBlendMode(upload.texture, SDL_BLENDMODE_BLEND);
    }
    // Records the mode that was asked for even when SDL refused it, so later draws with the same
    // mode keep the fallback without trying again.
    upload.blendMode = blendMode;
  }
}

void SdlRenderer::DoBeginFrame(Color4B clear) {
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(m_renderer);
}

// Hands the queued commands to the backend; nothing is presented here.
void SdlRenderer::DoEndFrame() { SDL_RenderFlush(m_renderer); }

void SdlRenderer::ApplyClip(bool enabled, const Rect& sceneRect) {
  if (!enabled) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  int x0 = RoundToInt(sceneRect.MinX()), x1 = RoundToInt(sceneRect.MaxX());
  // Top and bottom swap as y turns over: with a height of 640, scene y from 100 to 300 becomes 340
  // to 540. Edges are rounded rather than sizes, so clips that share an edge still meet.
  int y0 = RoundToInt(m_size.height - sceneRect.MaxY()), y1 = RoundToInt(m_size.height - sceneRect.MinY());
  // A side that rounds to nothing is widened to one pixel, so SDL is not given an empty rectangle.
  SDL_Rect rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  SDL_RenderSetClipRect(m_renderer, &rect);
}

// Sorts the quad by shape: a rectangle, turned or mirrored or not, is expressed as a box, an angle
// and a flip for SDL's copy call, and a skewed one goes to DrawGeometryQuad.
void SdlRenderer::DoDrawQuad(const QuadDraw& quad, const QuadCorners& corners) {
  Upload* upload = nullptr;
  if (quad.texture) {
    upload = Prepare(*quad.texture);
    if (!upload) return;
  }
  // Corners of the picture as stored in the texture (its top-left, top-right,
  // bottom-left, bottom-right), in device space (y down).
  Vec2 stored[4];
  if (!quad.sourceRotated) {
    stored[0] = ToDevice(corners.topLeft);
    stored[1] = ToDevice(corners.topRight);
    stored[2] = ToDevice(corners.bottomLeft);
    stored[3] = ToDevice(corners.bottomRight);
  } else {
    // Stored turned clockwise: its top-left shows the picture's bottom-left.
    stored[0] = ToDevice(corners.bottomLeft);
    stored[1] = ToDevice(corners.topLeft);
    stored[2] = ToDevice(corners.bottomRight);
    stored[3] = ToDevice(corners.topRight);
  }
  Vec2 ex = stored[1] - stored[0], ey = stored[2] - stored[0];
  float dw = ex.Length(), dh = ey.Length();
  int blendMode = BlendModeFor(quad.blend);
  // Compares the cosine between the edges with 0.001, so corners within about 0.06 degrees of
  // square still count. A quad with no width or height passes too, as both sides are 0.
  bool rectangular = std::fabs(ex.Dot(ey)) <= 1e-3f * dw * dh;
  if (!rectangular) {
    DrawGeometryQuad(upload ? upload->texture : nullptr, quad.texture, quad, stored);
    return;
  }
  // A rotated and scaled rectangle: angle of the stored top edge (clockwise
  // on screen) and a vertical flip when the left edge runs upwards.
  double angle = std::atan2(ex.y, ex.x) * 180.0 / 3.14159265358979323846;
  // With y down, an unmirrored picture has its left edge clockwise from its top edge and a
  // positive cross product. A left-right mirror gives an angle of 180 and a vertical flip here,
  // which the next step turns into a plain horizontal flip.
  int flip = ex.Cross(ey) < 0.f ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  if (std::fabs(std::fabs(angle) - 180.0) < 1e-3) {
    // Half a turn is a mirror both ways, which blits without rotating.
    angle = 0.0;
    flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
  } else if (std::fabs(angle) < 1e-3) {
    angle = 0.0;
  }
  // Middle of the diagonal from top-right to bottom-left. SDL turns the box about its centre, so
  // the unrotated box is placed around this point.
  Vec2 centre = (stored[1] + stored[2]) * 0.5f;
  SDL_FRect dst{centre.x - dw * 0.5f, centre.y - dh * 0.5f, dw, dh};
  // Only upright boxes are snapped; the edges of a turned one do not follow the pixel grid.
  if (m_snapToPixels && angle == 0.0) {
    float sx = 1.f, sy = 1.f;
    SDL_RenderGetScale(m_renderer, &sx, &sy);
    if (sx > 0.f && sy > 0.f) dst = SnapToOutputPixels(dst, sx, sy);
  }
  if (!upload) {
    if (angle == 0.0) {
      SDL_SetRenderDrawBlendMode(m_renderer, static_cast<SDL_BlendMode>(blendMode));
      SDL_SetRenderDrawColor(m_renderer, quad.color.r, quad.color.g, quad.color.b, quad.color.a);
      SDL_RenderFillRectF(m_renderer, &dst);
      ++m_stats.fastQuads;
    } else {
      DrawGeometryQuad(nullptr, nullptr, quad, stored);
    }
    return;
  }
  SetTextureState(*upload, quad.color, blendMode);
  SDL_Rect src{RoundToInt(quad.source.MinX()), RoundToInt(quad.source.MinY()), RoundToInt(quad.source.size.width),
               RoundToInt(quad.source.size.height)};
  // A source that rounds to no pixels has nothing to copy.
  if (src.w <= 0 || src.h <= 0) return;
  SDL_RenderCopyExF(m_renderer, upload->texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++m_stats.fastQuads;
}

// Draws the quad as two triangles from its four corners. `stored` is in texture order: top-left,
// top-right, bottom-left, bottom-right. Without a texture the coordinates do not matter and the
// colour alone fills it.
void SdlRenderer::DrawGeometryQuad(SDL_Texture* texture, const Texture* source, const QuadDraw& quad,
                                   const Vec2 stored[4]) {
  float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
  if (source) {
    float tw = static_cast<float>(source->GetWidth()), th = static_cast<float>(source->GetHeight());
    // Geometry wants fractions of the texture: in one 256 pixels wide, a source from 64 to 96
    // becomes 0.25 to 0.375.
    u0 = quad.source.MinX() / tw;
    u1 = quad.source.MaxX() / tw;
    v0 = quad.source.MinY() / th;
    v1 = quad.source.MaxY() / th;
  }
  SDL_Color colour = ToSdlColor(quad.color);
  SDL_Vertex v[4] = {
      {{stored[0].x, stored[0].y}, colour, {u0, v0}},
      {{stored[1].x, stored[1].y}, colour, {u1, v0}},
      {{stored[2].x, stored[2].y}, colour, {u0, v1}},
      {{stored[3].x, stored[3].y}, colour, {u1, v1}},
  };
  // The two triangles share the diagonal from top-right to bottom-left.
  static const int kIndices[6] = {0, 1, 2, 1, 3, 2};
  int blendMode = BlendModeFor(quad.blend);
  if (texture) {
    Upload& upload = m_uploads[source->GetId()];
    // The tint is already in the vertices; a tint left on the texture by an earlier copy would be
    // multiplied in as well. Prepare has made this entry before the call.
    SetTextureState(upload, Color4B(255, 255, 255, 255), blendMode);
  } else {
    SDL_SetRenderDrawBlendMode(m_renderer, static_cast<SDL_BlendMode>(blendMode));
  }
  SDL_RenderGeometry(m_renderer, texture, v, 4, kIndices, 6);
}

// Takes a plain list, three vertices to a triangle, with texture coordinates passed on unscaled.
// As in DrawGeometryQuad, colour comes from the vertices and the texture's own tint is reset to
// white.
void SdlRenderer::DoDrawTriangles(const Texture* texture, const Vertex* vertices, size_t count, BlendFunc blend) {
  SDL_Texture* sdlTexture = nullptr;
  int blendMode = BlendModeFor(blend);
  if (texture) {
    Upload* upload = Prepare(*texture);
    if (!upload) return;
    sdlTexture = upload->texture;
    SetTextureState(*upload, Color4B(255, 255, 255, 255), blendMode);
  } else {
    SDL_SetRenderDrawBlendMode(m_renderer, static_cast<SDL_BlendMode>(blendMode));
  }
  std::vector<SDL_Vertex>& out = m_scratch->vertices;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Vec2 p = ToDevice(vertices[i].position);
    out[i].position = SDL_FPoint{p.x, p.y};
    out[i].color = ToSdlColor(vertices[i].color);
    out[i].tex_coord = SDL_FPoint{vertices[i].texCoord.x, vertices[i].texCoord.y};
  }
  SDL_RenderGeometry(m_renderer, sdlTexture, out.data(), static_cast<int>(count), nullptr, 0);
}

// Sizes `out` to the whole output in device pixels; on failure it is left empty and the result is
// false.
bool SdlRenderer::ReadPixels(Image& out) const {
  // Read the whole target in device pixels: without the logical scaling the
  // viewport is the full output (letterbox bars included).
  int logicalW = 0, logicalH = 0;
  SDL_RenderGetLogicalSize(m_renderer, &logicalW, &logicalH);
  if (logicalW > 0) SDL_RenderSetLogicalSize(m_renderer, 0, 0);
  int w = 0, h = 0;
  bool ok = SDL_GetRendererOutputSize(m_renderer, &w, &h) == 0 && w > 0 && h > 0;
  if (ok) {
    out = Image(w, h);
    ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4) == 0;
    if (!ok) ENG_LOG_WARN("render: cannot read pixels: %s", SDL_GetError());
  }
  // Put back on failure as well, or later draws would lose their scaling.
  if (logicalW > 0) SDL_RenderSetLogicalSize(m_renderer, logicalW, logicalH);
  if (!ok) out = Image{};
  return ok;
}

}  // namespace eng
