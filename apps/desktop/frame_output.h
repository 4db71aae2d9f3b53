#pragma once
// Where the launcher's frames go: a window, an offscreen picture, or
// nowhere. sdl_frame_output.h has the window and offscreen kinds; the
// "none" output draws nothing.
//
// Per frame the launcher calls PumpEvents, BeginFrame, the director's
// step and draw (into GetRenderer(), when there is one), then Present.

#include <memory>
#include <optional>
#include <string>

#include "command_line.h"
#include "engine/base/math.h"
#include "engine/input/event_dispatcher.h"

namespace eng {
class Renderer;
}

namespace launcher {

// Keys the launcher passes on to the game.
enum class DesktopKey { Left, Right, P };

// What a window reports, in view coordinates (origin top-left).
class HostInput {
 public:
  virtual ~HostInput() = default;
  virtual void OnTouch(eng::TouchPhase phase, int id, eng::Vec2 viewPoint) = 0;
  virtual void OnBack() = 0;
  virtual void OnBackground() = 0;
  virtual void OnForeground() = 0;
  virtual void OnQuit() = 0;
  // Notches of the mouse wheel, positive up.
  virtual void OnWheel(int notches) = 0;
  virtual void OnKey(DesktopKey key) = 0;
  // Went fullscreen or back (F11, Alt+Enter), or was resized.
  virtual void OnWindowChanged() = 0;
};

// A window's size and fullscreen choice, to open with next time.
struct WindowState {
  int width = 0;   // when not fullscreen
  int height = 0;
  bool fullscreen = false;
};

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // "none", "window", "offscreen".
  virtual const char* GetName() const = 0;
  // The renderer frames are drawn into; null when frames are not drawn.
  virtual eng::Renderer* GetRenderer() = 0;
  // Hands pending window input over.
  virtual void PumpEvents(HostInput& input) = 0;
  virtual void BeginFrame() = 0;
  // Shows the frame just drawn.
  virtual void Present() = 0;
  // Writes the frame last drawn as a PNG; false with `error` when it cannot.
  virtual bool SavePng(const std::string& path, std::string& error) = 0;
  // True for a window: frames are paced to the clock.
  virtual bool IsInteractive() const = 0;
  // The size of the scene the output shows; zero: the run's --size.
  virtual eng::Size GetViewSize() const { return {}; }
  // Asks the player a yes/no question and waits for the answer; empty when
  // this output cannot ask anyone.
  virtual std::optional<bool> AskYesNo(const std::string& /*question*/) { return std::nullopt; }
  // A window's state; false for outputs without one.
  virtual bool GetWindowState(WindowState& /*state*/) const { return false; }
  // A window goes fullscreen or back / takes a new size; nothing otherwise.
  virtual void ToggleFullscreen() {}
  virtual void ResizeWindow(int /*width*/, int /*height*/) {}
};

// Draws nothing, shows nothing, cannot take screenshots.
std::unique_ptr<FrameOutput> CreateNoFrameOutput();

// The best output for `options`. A window opens with `remembered` (the
// size, unless the options give one, and the fullscreen choice) when set. `note` explains a fallback (for example,
// no window where one was asked for) and is empty otherwise.
std::unique_ptr<FrameOutput> CreateFrameOutput(const LaunchOptions& options, const WindowState* remembered,
                                               std::string& note);

}  // namespace launcher
