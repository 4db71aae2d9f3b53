#pragma once
// The drawing interface every backend implements.
//
// Space: everything arrives in scene coordinates (pixels, origin bottom-left,
// y up, 0..GetOutputSize()). A backend turns them into its own device space.
// Texture pixels are addressed with the origin at the top-left, y down, as
// the images are stored.
//
// Colour: textures hold straight (not premultiplied) alpha; a draw's colour
// multiplies the texture's colour and alpha. Blend functions are those of
// the nodes (BlendFunc in node.h).
//
// Clipping: PushClipRect intersects a scene rectangle with the current clip;
// PopClipRect restores the previous one. While the clip is empty nothing is
// drawn. BeginFrame clears the clip stack.
//
// Textures are not created through the renderer: a Texture holds its pixels
// and each renderer uploads it the first time it is drawn (and again when its
// pixels change). Textures tell every live renderer when they die.
//
// Not thread-safe: engine thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/node.h"

namespace eng {

class Texture;

// A vertex of DrawTriangles. Texture coordinates run 0..1 across the
// texture, origin top-left.
struct Vertex {
  Vec2 position;  // scene space
  Color4B color;
  Vec2 texCoord;
};

// A rectangular picture: the `source` pixels of the texture stretched over
// `local` in node space and placed by `world`. This is what sprites, label
// glyphs, nine-slice pieces, progress bars and particles draw.
struct QuadDraw {
  const Texture* texture = nullptr;  // null: a solid quad of `color`
  Rect source;                       // texture pixels, origin top-left, as stored
  bool sourceRotated = false;        // stored turned 90 degrees clockwise in the texture
  Rect local;                        // node space, y up; the upright picture fills it
  Affine world;                      // node space -> scene space
  Color4B color;
  BlendFunc blend;
  bool flipX = false;                // mirror the picture left-right within `local`
  bool flipY = false;                // mirror it top-bottom
  const std::string* name = nullptr; // frame name or label text, for recorders; may be null
};

// Where the corners of the upright picture land, in scene space (after flips).
struct QuadCorners {
  Vec2 topLeft, topRight, bottomLeft, bottomRight;
  Rect Bounds() const;
};

struct RenderStats {
  int quads = 0;            // quads that reached the backend
  int fastQuads = 0;        // of those, drawn as a rotated/scaled copy
  int culled = 0;           // quads outside the output or the clip, or fully transparent
  int triangleBatches = 0;  // DrawTriangles calls that reached the backend
  int triangles = 0;
};

class Renderer {
 public:
  Renderer();
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The scene's size in pixels (the logical size, whatever the window's).
  virtual Size GetOutputSize() const = 0;

  // Clears to `clear`, resets the clip stack and the frame's statistics.
  void BeginFrame(Color4B clear = Color4B(0, 0, 0, 255));
  // Finishes the frame; a window host presents after this.
  void EndFrame();
  bool InFrame() const { return m_inFrame; }

  void DrawQuad(const QuadDraw& quad);
  // A list of triangles (count a multiple of 3), scene space. A null texture
  // draws vertex colours only.
  void DrawTriangles(const Texture* texture, const Vertex* vertices, size_t count, BlendFunc blend);

  void PushClipRect(const Rect& sceneRect);
  void PopClipRect();
  bool HasClip() const { return !m_clips.empty(); }
  // The current clip (the whole output when there is none).
  Rect GetClipRect() const;
  bool IsClipEmpty() const { return HasClip() && (m_clips.back().size.width <= 0.f || m_clips.back().size.height <= 0.f); }
  size_t GetClipDepth() const { return m_clips.size(); }

  // Statistics of the current (or last finished) frame.
  const RenderStats& GetStats() const { return m_stats; }

  // Corner positions of a quad, flips applied.
  static QuadCorners ComputeCorners(const QuadDraw& quad);

  // Called by Texture's destructor; renderers drop their copy of it.
  static void NotifyTextureDestroyed(uint64_t textureId);

 protected:
  virtual void DoBeginFrame(Color4B clear) = 0;
  virtual void DoEndFrame() = 0;
  virtual void DoDrawQuad(const QuadDraw& quad, const QuadCorners& corners) = 0;
  virtual void DoDrawTriangles(const Texture* texture, const Vertex* vertices, size_t count,
                               BlendFunc blend) = 0;
  // `enabled` false: no clipping. The rectangle is in scene space and not empty.
  virtual void ApplyClip(bool enabled, const Rect& sceneRect) = 0;
  virtual void OnTextureDestroyed(uint64_t /*textureId*/) {}

  RenderStats m_stats;

 private:
  std::vector<Rect> m_clips;
  bool m_inFrame = false;
};

}  // namespace eng
