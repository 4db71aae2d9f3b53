#pragma once
// A desktop window that shows the scene.
//
// The window's renderer is accelerated with vsync when the machine has one,
// SDL's software renderer otherwise. The scene is drawn at the design size
// (SDL_RenderSetLogicalSize), so a resized window scales it and letterboxes.
// PumpEvents turns SDL's events into HostEvents: the left mouse button and
// its drags are touch 0; fingers are touches of their own (ids from 1, in the
// order they went down); Escape and the Android back key are the back key
// (on release); focus lost or minimised is background, focus regained or
// restored is foreground; closing the window is quit.

#include <cstdint>
#include <map>
#include <memory>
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
    Size designSize{960.f, 640.f};  // the scene's size
    Size windowSize;                // zero: the design size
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

 private:
  SdlWindowHost() = default;
  int FingerTouchId(int64_t finger, bool create);

  Options m_options;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_sdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> m_renderer;
  bool m_accelerated = false;
  bool m_mouseDown = false;
  Vec2 m_mousePosition;
  bool m_inBackground = false;
  std::map<int64_t, int> m_fingers;  // SDL finger id -> touch id
};

}  // namespace eng
