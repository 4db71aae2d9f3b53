#pragma once
// The application the launcher runs: the game, on the desktop host.

#include <memory>

#include "command_line.h"
#include "engine/platform/application.h"

namespace launcher {

// The game with the desktop host link (system clocks or the fake clock,
// links opened in the browser), the mixer audio in a window and silence
// headless, and --level applied.
std::unique_ptr<eng::Application> CreateApplication(const LaunchOptions& options);

}  // namespace launcher
