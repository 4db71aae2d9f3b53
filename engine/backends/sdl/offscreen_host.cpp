#include "engine/backends/sdl/offscreen_host.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/backends/sdl/graphics_device.h"
#include "engine/backends/sdl/sdl_renderer.h"
#include "engine/base/log.h"

namespace eng {
namespace {

// A sanitizer build checks for leaks at exit. Mesa keeps allocations behind
// EGL for the life of the process and SDL unloads it when video stops, so
// its reports name no library and cannot be told apart from ours: there Auto
// goes straight to the software renderer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAutoSkipsGles = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAutoSkipsGles = true;
#else
constexpr bool kAutoSkipsGles = false;
#endif
#else
constexpr bool kAutoSkipsGles = false;
#endif

}  // namespace

std::unique_ptr<OffscreenHost> OffscreenHost::Create(Size size, Mode mode) {
  if (size.width < 1.f || size.height < 1.f) {
    ENG_LOG_WARN("render: offscreen size %gx%g is empty", size.width, size.height);
    return nullptr;
  }
  // SDL's own switch for the renderer also picks the software path here.
  const char* driver = std::getenv("SDL_RENDER_DRIVER");
  if (driver && !*driver) driver = nullptr;  // set but empty: not set
  if (mode == Mode::Auto && driver && std::strcmp(driver, "software") == 0) mode = Mode::Software;
  // GL ES with no graphics device is a software rasteriser too, only heavier.
  if (mode == Mode::Auto && !driver && !HasGraphicsDevice()) mode = Mode::Software;
  if (mode == Mode::Auto && kAutoSkipsGles) mode = Mode::Software;
  std::unique_ptr<OffscreenHost> host(new OffscreenHost());
  host->m_size = Size(std::floor(size.width), std::floor(size.height));
  if ((mode == Mode::Auto || mode == Mode::Gles) && host->StartGles()) return host;
  if (mode == Mode::Gles) {
    ENG_LOG_WARN("render: no offscreen GL ES renderer: %s", SDL_GetError());
    return nullptr;
  }
  if (host->StartSoftware()) return host;
  ENG_LOG_WARN("render: no offscreen software renderer: %s", SDL_GetError());
  return nullptr;
}

bool OffscreenHost::StartGles() {
  // A process that already runs video with another driver (a window) keeps
  // it; the offscreen driver only starts in a process without one.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") != 0) return false;
  } else {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  m_videoStarted = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoStarted = false;
    return false;
  }
  int w = static_cast<int>(m_size.width), h = static_cast<int>(m_size.height);
  m_window = SDL_CreateWindow("offscreen", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (m_window) {
    int index = -1;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengles2") == 0) index = i;
    }
    // Asking for a renderer by index turns SDL's command batching off; all
    // drawing goes through SDL, so batching is safe and much faster.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (index >= 0) m_sdlRenderer = SDL_CreateRenderer(m_window, index, SDL_RENDERER_ACCELERATED);
  }
  if (!m_sdlRenderer) {
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoStarted = false;
    return false;
  }
  m_renderer = std::make_unique<SdlRenderer>(m_sdlRenderer, m_size);
  m_mode = Mode::Gles;
  return true;
}

bool OffscreenHost::StartSoftware() {
  int w = static_cast<int>(m_size.width), h = static_cast<int>(m_size.height);
  m_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!m_surface) return false;
  m_sdlRenderer = SDL_CreateSoftwareRenderer(m_surface);
  if (!m_sdlRenderer) {
    SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    return false;
  }
  m_renderer = std::make_unique<SdlRenderer>(m_sdlRenderer, m_size);
  m_mode = Mode::Software;
  return true;
}

OffscreenHost::~OffscreenHost() {
  m_renderer.reset();  // frees its textures while the SDL renderer lives
  if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
  if (m_surface) SDL_FreeSurface(m_surface);
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Renderer& OffscreenHost::GetRenderer() { return *m_renderer; }

const std::string& OffscreenHost::GetBackendName() const { return m_renderer->GetBackendName(); }

void OffscreenHost::Finish() {
  SDL_RenderFlush(m_sdlRenderer);
  if (m_mode == Mode::Gles) {
    // Reading one pixel waits for the GPU to finish the frame.
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(m_sdlRenderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
  }
}

bool OffscreenHost::ReadPixels(Image& out) {
  if (m_mode == Mode::Software) {
    // The surface is the picture itself.
    SDL_RenderFlush(m_sdlRenderer);
    out = Image(m_surface->w, m_surface->h);
    if (SDL_MUSTLOCK(m_surface)) SDL_LockSurface(m_surface);
    for (int y = 0; y < m_surface->h; ++y) {
      std::memcpy(&out.pixels[static_cast<size_t>(y) * m_surface->w * 4],
                  static_cast<const uint8_t*>(m_surface->pixels) + static_cast<size_t>(y) * m_surface->pitch,
                  static_cast<size_t>(m_surface->w) * 4);
    }
    if (SDL_MUSTLOCK(m_surface)) SDL_UnlockSurface(m_surface);
    return true;
  }
  return m_renderer->ReadPixels(out);
}

bool OffscreenHost::SavePng(const std::string& path) {
  Image image;
  if (!ReadPixels(image)) return false;
  // The clear colour may leave alpha below 255; a screenshot is opaque.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return WritePngFile(path, image);
}

}  // namespace eng
