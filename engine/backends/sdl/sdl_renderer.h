#pragma once
// The Renderer on an SDL_Renderer: a window's (hardware or software), an
// offscreen GL ES 2 one, or a software renderer on an in-memory surface.
//
// Quads whose corners form a rotated, scaled or mirrored rectangle go
// through SDL_RenderCopyExF; skewed quads and triangle lists through
// SDL_RenderGeometry, which is much slower on the software renderer. On the
// software renderer upright copies are placed on whole output pixels, edges
// rounded, so pictures that share an edge meet without a gap. Blend
// functions become SDL blend modes: the built-in ones where they match,
// composed modes where the renderer takes them, else the nearest built-in.
//
// The scene is drawn in the renderer's logical size; the host sets it
// (SDL_RenderSetLogicalSize) to match GetOutputSize.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class SdlRenderer : public Renderer {
 public:
  // Draws with `renderer` (not owned; it must outlive this object) into a
  // scene of `outputSize` pixels.
  SdlRenderer(SDL_Renderer* renderer, Size outputSize);
  ~SdlRenderer() override;

  Size GetOutputSize() const override { return m_size; }
  void SetOutputSize(Size size) { m_size = size; }

  SDL_Renderer* GetSdlRenderer() const { return m_renderer; }
  // The SDL renderer's name ("opengles2", "software", ...).
  const std::string& GetBackendName() const { return m_backendName; }
  bool SupportsComposedBlendModes() const { return m_composedBlend; }

  // The uploaded copy of a texture, uploading it now if needed. Null when it
  // cannot be uploaded (too large, renderer out of memory).
  SDL_Texture* GetSdlTexture(const Texture& texture);
  // Drops every uploaded copy; they are uploaded again when drawn (after the
  // renderer lost its textures). Textures that released their pixels read
  // them again from the package then.
  void ForgetAllTextures();
  // After uploading a package picture, tell it to drop its own pixels (on by
  // default: the renderer's copy is the one that is drawn).
  void SetReleasePixelsAfterUpload(bool release) { m_releasePixels = release; }
  // Textures uploaded since this renderer started.
  int GetUploadCount() const { return m_uploadCount; }

  // The whole render target as drawn so far, before presenting.
  bool ReadPixels(Image& out) const;

 protected:
  void DoBeginFrame(Color4B clear) override;
  void DoEndFrame() override;
  void DoDrawQuad(const QuadDraw& quad, const QuadCorners& corners) override;
  void DoDrawTriangles(const Texture* texture, const Vertex* vertices, size_t count, BlendFunc blend) override;
  void ApplyClip(bool enabled, const Rect& sceneRect) override;
  void OnTextureDestroyed(uint64_t textureId) override;

 private:
  struct Upload {
    SDL_Texture* texture = nullptr;
    uint32_t generation = 0;
    bool smooth = true;
    // Last state set on the SDL texture, to skip repeated calls.
    Color4B modulation{255, 255, 255, 255};
    int blendMode = -1;
  };

  Upload* Prepare(const Texture& texture);
  int BlendModeFor(BlendFunc blend);
  void SetTextureState(Upload& upload, Color4B modulation, int blendMode);
  void DrawGeometryQuad(SDL_Texture* texture, const Texture* source, const QuadDraw& quad, const Vec2 stored[4]);
  Vec2 ToDevice(Vec2 scene) const { return Vec2(scene.x, m_size.height - scene.y); }

  SDL_Renderer* m_renderer;
  Size m_size;
  std::string m_backendName;
  bool m_composedBlend = false;
  bool m_snapToPixels = false;
  bool m_releasePixels = true;
  int m_uploadCount = 0;  // upright copies land on whole output pixels (software renderer)
  int m_maxTextureSide = 0;
  std::unordered_map<uint64_t, Upload> m_uploads;
  std::unordered_map<uint32_t, int> m_blendModes;  // packed BlendFunc -> SDL_BlendMode
  struct Scratch;
  std::unique_ptr<Scratch> m_scratch;  // vertex buffer for SDL_RenderGeometry
};

}  // namespace eng
