/*
 * Opens the game window with its SDL renderer and turns SDL's event queue into calls on
 * HostEvents. Create brings up video, window and renderer in that order, and a failing step undoes
 * the earlier ones before null is returned. Once it succeeds, PumpEvents passes pending events to
 * HandleEvent, the scene is drawn through GetRenderer, and Present shows it. Mouse, finger and
 * window state is kept between events, so that an end or a move is reported just for a touch that
 * began. Size changes go through FitPicture, which keeps SDL's logical size equal to the design
 * size.
 */
#include "engine/backends/sdl/sdl_window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/backends/sdl/graphics_device.h"
#include "engine/backends/sdl/sdl_renderer.h"
#include "engine/base/log.h"

namespace eng {
namespace {

// Drivers that start without showing anything to anyone.
bool IsHeadlessDriver(const char* driver) {
  // A null name means no video driver is running, and counts as headless too.
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

// Smallest window the player can drag it to.
constexpr int kMinimumWidth = 480;
constexpr int kMinimumHeight = 320;

// False when the accelerated renderer could only be a software rasteriser
// behind OpenGL (graphics_device.h). A render driver named in the
// environment (SDL_RENDER_DRIVER) is always left to SDL.
bool WorthAccelerating() {
  // A hint that is set but empty counts as not set, so the checks below still decide.
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (named && *named) return true;
  const char* video = SDL_GetCurrentVideoDriver();
  // The graphics device is looked for just under X11 and Wayland. Under other video drivers the
  // answer is true without a look.
  const bool desktop = video && (std::strcmp(video, "x11") == 0 || std::strcmp(video, "wayland") == 0);
  return !desktop || HasGraphicsDevice();
}

}  // namespace

// Starts the video subsystem for the test and shuts it down again, so a caller that had no video
// running is left as before. When video already runs, its driver is judged and nothing is started
// or stopped.
bool SdlWindowHost::IsDisplayAvailable() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // A real driver can start with no display attached, so at least one display is required as well.
  bool available = !IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

// Each successful SDL_InitSubSystem needs one SDL_QuitSubSystem. Until the window exists the
// failure path makes that call; afterwards the destructor does, and it takes a non-null m_window
// as the sign that it must.
std::unique_ptr<SdlWindowHost> SdlWindowHost::Create(const Options& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ENG_LOG_WARN("render: no video: %s", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlWindowHost> host(new SdlWindowHost());
  host->m_options = options;
  // The width alone tells whether a window size was given. With both sizes zero, the next line
  // falls back to 960 x 640; its negated test also catches negative and NaN sizes.
  Size window = options.windowSize.width > 0.f ? options.windowSize : options.designSize;
  if (!(window.width > 0.f && window.height > 0.f)) window = Size(960.f, 640.f);
  // A window bigger than the desktop (a size remembered from a bigger
  // screen) is brought within it.
  SDL_Rect usable{0, 0, 0, 0};
  // Each side is limited by itself, so the shape may change: 1920 x 1200 on a usable 1600 x 860
  // becomes 1600 x 860. If the query fails or the area is below the minimum size, the wanted size
  // stands.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= kMinimumWidth && usable.h >= kMinimumHeight) {
    window.width = std::min(window.width, static_cast<float>(usable.w));
    window.height = std::min(window.height, static_cast<float>(usable.h));
  }
  // Stored before the fullscreen size is worked out, so leaving fullscreen returns to this size
  // and not to the desktop's.
  host->m_windowedSize = window;
  Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                 (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                 (options.highDpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
  // SDL reads this hint when a texture is created, so it has to be set before the first upload.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A window that opens fullscreen is made at the desktop's size: some
  // systems (X without a window manager) keep the drawing surface at the
  // size the window was made with.
  Size made = window;
  if (options.fullscreen && usable.w > 0) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) made = Size(static_cast<float>(desktop.w), static_cast<float>(desktop.h));
  }
  host->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    static_cast<int>(made.width), static_cast<int>(made.height), flags);
  if (!host->m_window) {
    ENG_LOG_WARN("render: cannot open a window: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Read back from the window instead of copied from the options, so the flag tells what SDL
  // really opened.
  host->m_fullscreen = (SDL_GetWindowFlags(host->m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowMinimumSize(host->m_window, kMinimumWidth, kMinimumHeight);
  // Acceleration is a first try: when it is skipped or yields null, m_sdlRenderer stays null and
  // the software renderer below takes over.
  if (!options.forceSoftware && WorthAccelerating()) {
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    host->m_sdlRenderer = SDL_CreateRenderer(host->m_window, -1, rendererFlags);
    host->m_accelerated = host->m_sdlRenderer != nullptr;
  }
  if (!host->m_sdlRenderer) {
    // The window's own pixels, not an OpenGL texture standing in for them.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    host->m_sdlRenderer = SDL_CreateRenderer(host->m_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!host->m_sdlRenderer) {
    ENG_LOG_WARN("render: no renderer for the window: %s", SDL_GetError());
    // The window is destroyed here and the pointer cleared, otherwise the host's destructor would
    // destroy it and quit video a second time.
    SDL_DestroyWindow(host->m_window);
    host->m_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // This has to wait for the SDL renderer, because GetOutputSize asks it for the size in pixels.
  // The result goes into the host's own options, which FitPicture, the scene renderer and the
  // finger positions all read.
  if (!(host->m_options.designSize.width > 0.f && host->m_options.designSize.height > 0.f)) {
    // The scene takes the window as it opened: the whole desktop when fullscreen.
    host->m_options.designSize = host->GetOutputSize();
  }
  host->FitPicture();
  host->m_renderer = std::make_unique<SdlRenderer>(host->m_sdlRenderer, host->m_options.designSize);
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

// SDL takes whole window pixels here, so a fraction is cut off first: 10.7 is looked up as 10. The
// result can lie outside the design size when the point is on a letterbox bar.
Vec2 SdlWindowHost::WindowToView(Vec2 windowPoint) const {
  float x = 0.f, y = 0.f;
  SDL_RenderWindowToLogical(m_sdlRenderer, static_cast<int>(windowPoint.x), static_cast<int>(windowPoint.y), &x, &y);
  return Vec2(x, y);
}

void SdlWindowHost::FitPicture() {
  // SDL keeps the logical size across resizes, but setting it again makes the
  // letterbox follow the new output size at once, whatever the driver did.
  SDL_RenderSetLogicalSize(m_sdlRenderer, static_cast<int>(m_options.designSize.width),
                           static_cast<int>(m_options.designSize.height));
}

Size SdlWindowHost::GetOutputSize() const {
  int w = 0, h = 0;
  // The renderer's size is in real pixels, which on a high-DPI window can exceed the window's
  // units. The window size is the fallback when the renderer cannot tell.
  if (SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h) != 0) SDL_GetWindowSize(m_window, &w, &h);
  return Size(static_cast<float>(w), static_cast<float>(h));
}

Rect SdlWindowHost::GetLetterbox() const {
  Size out = GetOutputSize();
  Size design = m_options.designSize;
  if (!(design.width > 0.f && design.height > 0.f)) return Rect(0.f, 0.f, out.width, out.height);
  // The smaller ratio makes both sides fit. A 960 x 640 design in 1920 x 1080 gives min(2, 1.6875)
  // = 1.6875, so 1620 x 1080 is shown with bars of 150 pixels at left and right.
  float scale = std::min(out.width / design.width, out.height / design.height);
  Size shown(design.width * scale, design.height * scale);
  return Rect((out.width - shown.width) / 2.f, (out.height - shown.height) / 2.f, shown.width, shown.height);
}

Size SdlWindowHost::GetDesktopSize() {
  SDL_DisplayMode mode;
  // Without running video there is no mode to ask for, so the zero size is returned.
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) return Size();
  return Size(static_cast<float>(mode.w), static_cast<float>(mode.h));
}

bool SdlWindowHost::SetFullscreen(bool fullscreen) {
  if (fullscreen == m_fullscreen) return true;
  if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    ENG_LOG_WARN("render: cannot switch fullscreen: %s", SDL_GetError());
    return false;
  }
  // Changed after SDL has agreed, so a refusal leaves the flag matching the window.
  m_fullscreen = fullscreen;
  // Not every video driver gives the old size back by itself.
  if (!fullscreen) {
    SDL_SetWindowSize(m_window, static_cast<int>(m_windowedSize.width), static_cast<int>(m_windowedSize.height));
  }
  FitPicture();
  return true;
}

void SdlWindowHost::Resize(Size windowSize) {
  // Leaving fullscreen first restores the old windowed size, which the new one then replaces.
  if (m_fullscreen) SetFullscreen(false);
  // Smaller requests are raised to the minimum: 300 x 200 becomes 480 x 320.
  int w = std::max(kMinimumWidth, static_cast<int>(windowSize.width));
  int h = std::max(kMinimumHeight, static_cast<int>(windowSize.height));
  SDL_SetWindowSize(m_window, w, h);
  // The size the window really took (a window manager may refuse).
  SDL_GetWindowSize(m_window, &w, &h);
  m_windowedSize = Size(static_cast<float>(w), static_cast<float>(h));
  FitPicture();
}

std::optional<bool> SdlWindowHost::AskYesNo(const std::string& title, const std::string& question,
                                            const std::string& yes, const std::string& no) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no.c_str()},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes.c_str()},
  };
  // Zeroed so that the colour scheme stays null and SDL uses the system's colours.
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.window = m_window;
  data.title = title.c_str();
  data.message = question.c_str();
  data.numbuttons = 2;
  data.buttons = buttons;
  // Stays different from both button ids, 0 and 1, unless a button is pressed.
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    ENG_LOG_WARN("render: cannot show a dialog: %s", SDL_GetError());
    return std::nullopt;
  }
  // Closing the dialog without a button is a no.
  return pressed == 1;
}

// Finds the touch id of an SDL finger, or gives it one when `create` is set; an unknown finger
// otherwise yields -1. Id 0 belongs to the mouse.
int SdlWindowHost::FingerTouchId(int64_t finger, bool create) {
  auto found = m_fingers.find(finger);
  if (found != m_fingers.end()) return found->second;
  if (!create) return -1;
  // The lowest id from 1 that no finger holds.
  int id = 1;
  // Ids are reused once a finger lifts: with 1 and 3 held, the next finger gets 2. The search ends
  // because the map is finite.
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
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // Another window's size must not overwrite the remembered one.
          if (event.window.windowID != SDL_GetWindowID(m_window)) break;
          const Uint32 flags = SDL_GetWindowFlags(m_window);
          // The window manager may switch fullscreen by itself.
          m_fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
          // Fullscreen and minimised sizes are not remembered, so GetWindowedSize keeps the size
          // to come back to.
          if (!m_fullscreen && !(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) {
            m_windowedSize = Size(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
          }
          FitPicture();
          events.OnWindowChanged();
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // Minimising can bring both events. The flag lets the first one through, so background
          // and foreground are reported in turn.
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
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      // Handled before the repeat check below, so a held arrow key keeps reporting.
      if (key == SDLK_LEFT || key == SDLK_RIGHT) {
        events.OnKey(key == SDLK_LEFT ? HostKey::Left : HostKey::Right);
        break;
      }
      // From here on a held key counts once; otherwise holding F11 would flip fullscreen back and
      // forth.
      if (event.key.repeat) break;
      if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        if (SetFullscreen(!m_fullscreen)) events.OnWindowChanged();
      } else if (key == SDLK_p && !alt) {
        events.OnKey(HostKey::P);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      // SDL can make mouse events out of touches. They are dropped here and in the button and
      // motion cases, since the finger events already report the same touch.
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      int notches = event.wheel.y;
      // A flipped wheel reports the opposite sign, so -1 becomes 1 and the direction means the
      // same on every system.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches != 0) events.OnWheel(notches);
      break;
    }
    // SDL has already turned mouse positions into the logical (view) size.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      m_mouseDown = true;
      m_mousePosition = Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      events.OnTouch(TouchPhase::Began, 0, m_mousePosition);
      break;
    case SDL_MOUSEMOTION:
      // Movement without the button held is not a touch, so hovering reports nothing.
      if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
      m_mousePosition = Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      events.OnTouch(TouchPhase::Moved, 0, m_mousePosition);
      break;
    case SDL_MOUSEBUTTONUP:
      // A drag cancelled by going to the background has cleared m_mouseDown, so its late release
      // does not send Ended after Cancelled.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
      m_mouseDown = false;
      m_mousePosition = Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      events.OnTouch(TouchPhase::Ended, 0, m_mousePosition);
      break;
    // Finger positions come normalised to the logical size.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Scales the 0 to 1 position to the design size: x 0.5 on a 960 wide scene is 480.
      Vec2 point(event.tfinger.x * design.width, event.tfinger.y * design.height);
      int64_t finger = static_cast<int64_t>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        // A finger that goes down again while still recorded has its old touch cancelled first, so
        // each Began follows a closed touch. Erasing the entry then lets FingerTouchId choose the
        // lowest free id afresh.
        if (m_fingers.count(finger)) events.OnTouch(TouchPhase::Cancelled, m_fingers[finger], point);
        m_fingers.erase(finger);
        events.OnTouch(TouchPhase::Began, FingerTouchId(finger, true), point);
      } else {
        int id = FingerTouchId(finger, false);
        // A move or release of a finger with no recorded start is ignored.
        if (id < 0) break;
        if (event.type == SDL_FINGERUP) {
          // The id was read before this, so it can still be reported while already being free for
          // the next finger.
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
  // Sets the fourth byte of each pixel, its alpha, to opaque, so that alpha left over from
  // blending does not make the saved picture see-through.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return WritePngFile(path, image);
}

}  // namespace eng
