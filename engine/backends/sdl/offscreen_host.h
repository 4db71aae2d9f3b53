#pragma once
// Drawing with no display: scenes render into memory and can be saved as PNG.
//
// Two ways, tried in this order by Mode::Auto:
// - Gles: SDL's offscreen video driver with a hidden window and an OpenGL
//   ES 2 renderer through EGL (needs a working EGL, e.g. Mesa's); skipped
//   by Auto where there is no graphics device (graphics_device.h) unless
//   SDL_RENDER_DRIVER names a driver;
// - Software: SDL's software renderer on an in-memory surface, which needs
//   no video driver at all and always works.
// SDL_RENDER_DRIVER=software, or a build with AddressSanitizer (which would
// report Mesa's allocations as leaks), makes Auto go straight to Software.

#include <memory>
#include <string>

#include "engine/base/math.h"
#include "engine/render/image.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace eng {

class Renderer;
class SdlRenderer;

class OffscreenHost {
 public:
  enum class Mode { Auto, Gles, Software };

  // Null, with one warning line, when the asked mode cannot start (Auto
  // only fails when not even the software renderer starts).
  static std::unique_ptr<OffscreenHost> Create(Size size, Mode mode = Mode::Auto);
  ~OffscreenHost();
  OffscreenHost(const OffscreenHost&) = delete;
  OffscreenHost& operator=(const OffscreenHost&) = delete;

  Renderer& GetRenderer();
  SdlRenderer& GetSdlRenderer() { return *m_renderer; }
  SDL_Renderer* GetRawRenderer() const { return m_sdlRenderer; }
  Size GetSize() const { return m_size; }
  Mode GetMode() const { return m_mode; }
  // "opengles2" or "software".
  const std::string& GetBackendName() const;

  // Makes sure the frame drawn so far is complete (the GPU finished).
  void Finish();
  // The frame as drawn, size GetSize().
  bool ReadPixels(Image& out);
  bool SavePng(const std::string& path);

 private:
  OffscreenHost() = default;
  bool StartGles();
  bool StartSoftware();

  Size m_size;
  Mode m_mode = Mode::Software;
  bool m_videoStarted = false;
  SDL_Window* m_window = nullptr;
  SDL_Surface* m_surface = nullptr;
  SDL_Renderer* m_sdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> m_renderer;
};

}  // namespace eng
