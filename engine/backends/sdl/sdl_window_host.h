#pragma once
// A desktop window that shows the scene.
//
// The window's renderer is accelerated with vsync when the machine has one,
// SDL's software renderer otherwise (also on a Linux desktop with no
// graphics device, where OpenGL would be a software rasteriser too). The
// scene is laid out at the design size and drawn through SDL's logical size:
// a window of any other shape shows it scaled to fit, centred between black
// bars (the letterbox), and every edge is drawn at the window's own pixels,
// so a bigger window is a sharper picture, not a stretched one. The
// letterbox is fitted again on every resize and fullscreen change.
//
// PumpEvents turns SDL's events into HostEvents: the left mouse button and
// its drags are touch 0; fingers are touches of their own (ids from 1, in the
// order they went down); Escape and the Android back key are the back key
// (on release); focus lost or minimised is background, focus regained or
// restored is foreground; closing the window is quit. The wheel reports
// whole notches; the arrow keys (with their repeats) and P are keys. F11 and
// Alt+Enter switch fullscreen (the desktop's resolution) on and off here,
// and report OnWindowChanged like a resize.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/sdl/host_events.h"
#include "engine/base/math.h"
#include "engine/render/image.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace eng {

class Renderer;
class SdlRenderer;

class SdlWindowHost {
 public:
  struct Options {
    std::string title = "Pocket Order";
    Size designSize{960.f, 640.f};  // the scene's size; zero: the window's size once open
    Size windowSize;                // zero: the design size; kept within the desktop
    bool fullscreen = false;        // open fullscreen (windowSize is the size to come back to)
    bool resizable = true;
    bool vsync = true;
    bool forceSoftware = false;
    // The drawable gets the display's pixels where they are denser than the
    // window's units (a browser's devicePixelRatio).
    bool highDpi = false;
  };

  // True when SDL can open windows here (a real video driver starts).
  static bool IsDisplayAvailable();
  // Null, with one warning line, when no window can be opened.
  static std::unique_ptr<SdlWindowHost> Create(const Options& options);
  ~SdlWindowHost();
  SdlWindowHost(const SdlWindowHost&) = delete;
  SdlWindowHost& operator=(const SdlWindowHost&) = delete;

  Renderer& GetRenderer();
  SdlRenderer& GetSdlRenderer() { return *m_renderer; }
  SDL_Window* GetWindow() const { return m_window; }
  bool IsAccelerated() const { return m_accelerated; }
  const std::string& GetBackendName() const;

  // Handles every pending event.
  void PumpEvents(HostEvents& events);
  // One event (tests push their own).
  void HandleEvent(const SDL_Event& event, HostEvents& events);
  void Present();
  // The window's pixels as drawn (letterbox bars included), before Present.
  bool ReadPixels(Image& out);
  bool SavePng(const std::string& path);

  // Window pixels (origin top-left) to view coordinates, letterbox removed.
  Vec2 WindowToView(Vec2 windowPoint) const;

  // The scene's size (the design size; fixed for the window's life).
  Size GetDesignSize() const { return m_options.designSize; }
  bool IsFullscreen() const { return m_fullscreen; }
  // Fullscreen at the desktop's resolution, or back to the windowed size.
  // False when the system refused (the window stays as it was).
  bool SetFullscreen(bool fullscreen);
  // The window's size when not fullscreen: what to open with next time.
  Size GetWindowedSize() const { return m_windowedSize; }
  // Resizes the window (leaving fullscreen first).
  void Resize(Size windowSize);
  // The window's size in pixels, as drawn into.
  Size GetOutputSize() const;
  // Where the scene is drawn, in window pixels (origin top-left): centred,
  // as large as fits with the design's proportions.
  Rect GetLetterbox() const;
  // The desktop's size (of the window's display); zero when unknown.
  static Size GetDesktopSize();
  // Asks a yes/no question in a system dialog over the window and waits for
  // the answer; empty when no dialog can be shown here.
  std::optional<bool> AskYesNo(const std::string& title, const std::string& question,
                               const std::string& yes, const std::string& no);

 private:
  SdlWindowHost() = default;
  int FingerTouchId(int64_t finger, bool create);
  void FitPicture();

  Options m_options;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_sdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> m_renderer;
  bool m_accelerated = false;
  bool m_mouseDown = false;
  Vec2 m_mousePosition;
  bool m_inBackground = false;
  bool m_fullscreen = false;
  Size m_windowedSize;
  std::map<int64_t, int> m_fingers;  // SDL finger id -> touch id
};

}  // namespace eng
