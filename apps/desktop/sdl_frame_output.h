#pragma once
// The drawing outputs of the launcher: a window on the desktop, and the
// offscreen output of headless runs.

#include <memory>
#include <string>

#include "command_line.h"
#include "frame_output.h"

namespace launcher {

// True when a window can be opened here.
bool IsDisplayAvailable();
// A window; null with `error` when none opens. Its size: --size when given,
// else the remembered one (kept within the desktop), else 960x640; the scene
// has the window's size as it opens (the desktop's when fullscreen) unless
// --size fixes it.
std::unique_ptr<FrameOutput> CreateWindowFrameOutput(const LaunchOptions& options, const WindowState* remembered,
                                                     std::string& error);
// Headless: every frame is drawn (the game computes things while drawing)
// into a renderer that keeps nothing; a screenshot draws the scene once more
// through the offscreen renderer and writes that picture.
std::unique_ptr<FrameOutput> CreateOffscreenFrameOutput(const LaunchOptions& options);

}  // namespace launcher
