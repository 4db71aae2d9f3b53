#include "engine/backends/sdl/sdl_window_host.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/backends/sdl/sdl_renderer.h"
#include "engine/base/log.h"

namespace eng {
namespace {

// Drivers that start without showing anything to anyone.
bool IsHeadlessDriver(const char* driver) {
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

}  // namespace

bool SdlWindowHost::IsDisplayAvailable() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool available = !IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

std::unique_ptr<SdlWindowHost> SdlWindowHost::Create(const Options& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ENG_LOG_WARN("render: no video: %s", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlWindowHost> host(new SdlWindowHost());
  host->m_options = options;
  Size window = options.windowSize.width > 0.f ? options.windowSize : options.designSize;
  Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                 (options.highDpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  host->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    static_cast<int>(window.width), static_cast<int>(window.height), flags);
  if (!host->m_window) {
    ENG_LOG_WARN("render: cannot open a window: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  if (!options.forceSoftware) {
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    host->m_sdlRenderer = SDL_CreateRenderer(host->m_window, -1, rendererFlags);
    host->m_accelerated = host->m_sdlRenderer != nullptr;
  }
  if (!host->m_sdlRenderer) host->m_sdlRenderer = SDL_CreateRenderer(host->m_window, -1, SDL_RENDERER_SOFTWARE);
  if (!host->m_sdlRenderer) {
    ENG_LOG_WARN("render: no renderer for the window: %s", SDL_GetError());
    SDL_DestroyWindow(host->m_window);
    host->m_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_RenderSetLogicalSize(host->m_sdlRenderer, static_cast<int>(options.designSize.width),
                           static_cast<int>(options.designSize.height));
  host->m_renderer = std::make_unique<SdlRenderer>(host->m_sdlRenderer, options.designSize);
  return host;
}

SdlWindowHost::~SdlWindowHost() {
  m_renderer.reset();  // frees its textures while the SDL renderer lives
  if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
  if (m_window) {
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

Renderer& SdlWindowHost::GetRenderer() { return *m_renderer; }

const std::string& SdlWindowHost::GetBackendName() const { return m_renderer->GetBackendName(); }

Vec2 SdlWindowHost::WindowToView(Vec2 windowPoint) const {
  float x = 0.f, y = 0.f;
  SDL_RenderWindowToLogical(m_sdlRenderer, static_cast<int>(windowPoint.x), static_cast<int>(windowPoint.y), &x, &y);
  return Vec2(x, y);
}

int SdlWindowHost::FingerTouchId(int64_t finger, bool create) {
  auto found = m_fingers.find(finger);
  if (found != m_fingers.end()) return found->second;
  if (!create) return -1;
  // The lowest id from 1 that no finger holds.
  int id = 1;
  for (;;) {
    bool taken = false;
    for (const auto& entry : m_fingers) taken = taken || entry.second == id;
    if (!taken) break;
    ++id;
  }
  m_fingers[finger] = id;
  return id;
}

void SdlWindowHost::PumpEvents(HostEvents& events) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event, events);
}

void SdlWindowHost::HandleEvent(const SDL_Event& event, HostEvents& events) {
  Size design = m_options.designSize;
  switch (event.type) {
    case SDL_QUIT:
      events.OnQuit();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: events.OnQuit(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!m_inBackground) {
            m_inBackground = true;
            // A drag in progress ends where it is.
            if (m_mouseDown) {
              m_mouseDown = false;
              events.OnTouch(TouchPhase::Cancelled, 0, m_mousePosition);
            }
            events.OnBackground();
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (m_inBackground) {
            m_inBackground = false;
            events.OnForeground();
          }
          break;
        default: break;
      }
      break;
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) events.OnBack();
      break;
    // SDL has already turned mouse positions into the logical (view) size.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      m_mouseDown = true;
      m_mousePosition = Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      events.OnTouch(TouchPhase::Began, 0, m_mousePosition);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
      m_mousePosition = Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      events.OnTouch(TouchPhase::Moved, 0, m_mousePosition);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
      m_mouseDown = false;
      m_mousePosition = Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      events.OnTouch(TouchPhase::Ended, 0, m_mousePosition);
      break;
    // Finger positions come normalised to the logical size.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 point(event.tfinger.x * design.width, event.tfinger.y * design.height);
      int64_t finger = static_cast<int64_t>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        if (m_fingers.count(finger)) events.OnTouch(TouchPhase::Cancelled, m_fingers[finger], point);
        m_fingers.erase(finger);
        events.OnTouch(TouchPhase::Began, FingerTouchId(finger, true), point);
      } else {
        int id = FingerTouchId(finger, false);
        if (id < 0) break;
        if (event.type == SDL_FINGERUP) {
          m_fingers.erase(finger);
          events.OnTouch(TouchPhase::Ended, id, point);
        } else {
          events.OnTouch(TouchPhase::Moved, id, point);
        }
      }
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The renderer lost its textures; they upload again when next drawn.
      m_renderer->ForgetAllTextures();
      break;
    default: break;
  }
}

void SdlWindowHost::Present() { SDL_RenderPresent(m_sdlRenderer); }

bool SdlWindowHost::ReadPixels(Image& out) { return m_renderer->ReadPixels(out); }

bool SdlWindowHost::SavePng(const std::string& path) {
  Image image;
  if (!ReadPixels(image)) return false;
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return WritePngFile(path, image);
}

}  // namespace eng
