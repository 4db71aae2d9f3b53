#pragma once
// The application the launcher runs: the game, on the desktop host.

#include <memory>

#include "command_line.h"
#include "engine/platform/application.h"
#include "launcher.h"

namespace launcher {

// The game with the desktop host link (system clocks or the fake clock,
// links opened in the browser, the quit offer handed to `control`), the
// mixer audio in a window and silence headless, --level and --seed
// applied. It is also the run's DesktopGame: the wheel and the arrow keys
// turn the table's fine wheel, P presses its pause button, and the profile
// is saved when the run ends.
std::unique_ptr<eng::Application> CreateApplication(const LaunchOptions& options, RunControl& control);

}  // namespace launcher
