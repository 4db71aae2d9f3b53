#pragma once
// Where the launcher's frames go: a window, an offscreen picture, or
// nowhere. sdl_frame_output.h has the window and offscreen kinds; the
// "none" output draws nothing.
//
// Per frame the launcher calls PumpEvents, BeginFrame, the director's
// step and draw (into GetRenderer(), when there is one), then Present.

#include <memory>
#include <string>

#include "command_line.h"
#include "engine/base/math.h"
#include "engine/input/event_dispatcher.h"

namespace eng {
class Renderer;
}

namespace launcher {

// What a window reports, in view coordinates (origin top-left).
class HostInput {
 public:
  virtual ~HostInput() = default;
  virtual void OnTouch(eng::TouchPhase phase, int id, eng::Vec2 viewPoint) = 0;
  virtual void OnBack() = 0;
  virtual void OnBackground() = 0;
  virtual void OnForeground() = 0;
  virtual void OnQuit() = 0;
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
};

// Draws nothing, shows nothing, cannot take screenshots.
std::unique_ptr<FrameOutput> CreateNoFrameOutput();

// The best output for `options`. `note` explains a fallback (for example,
// no window where one was asked for) and is empty otherwise.
std::unique_ptr<FrameOutput> CreateFrameOutput(const LaunchOptions& options, std::string& note);

}  // namespace launcher
