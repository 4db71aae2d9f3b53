#pragma once
// The launcher's run: set up files, launch the application, run frames
// with the script's or the window's input, take the captures, shut down.
//
// Leaving: the game's quit offer (the back key on the main menu) asks
// "Leave Pocket Order?". A run without a script asks in a dialog over the
// window (a run that cannot show one stays); a run with a script takes the
// answer from its `answer` lines, in order, so it never waits for anyone.
// Yes, closing the window, `quit`, Ctrl-C and the end of --frames all end
// the run the same way: the game saves, a window remembers its size and
// fullscreen choice (window.txt in the player's data folder), a recording
// gets its last line.

#include <functional>
#include <iosfwd>
#include <memory>

#include "command_line.h"
#include "frame_output.h"

namespace eng {
class Application;
}

namespace launcher {

// What a run offers the application it launched.
class RunControl {
 public:
  virtual ~RunControl() = default;
  // The game asks whether the player wants to leave. The answer comes later
  // (never inside this call); yes ends the run before the next frame.
  virtual void OfferQuit() = 0;
};

// What an application can do with a desktop's input beyond touches and the
// back key; the launcher looks for it on the application it made.
class DesktopGame {
 public:
  virtual ~DesktopGame() = default;
  // Notches of the mouse wheel, positive up.
  virtual void OnWheel(int notches) = 0;
  virtual void OnKey(DesktopKey key) = 0;
  // The run is ending: keep what must survive it.
  virtual void SaveBeforeQuit() = 0;
};

// `options` are those of the run, with a script's settings applied.
using ApplicationFactory =
    std::function<std::unique_ptr<eng::Application>(const LaunchOptions& options, RunControl& control)>;
using OutputFactory = std::function<std::unique_ptr<FrameOutput>(const LaunchOptions&, const WindowState* remembered,
                                                                 std::string& note)>;

// The question the game's quit offer asks.
inline constexpr const char* kQuitQuestion = "Leave Pocket Order?";
// The file beside the profile that keeps a window's size and fullscreen choice.
inline constexpr const char* kWindowStateFile = "window.txt";

// Exit status: 0 after a clean run, 1 when the application did not launch
// or a capture could not be written, 2 for a bad script or a replay that
// cannot start (its profile would replace another).
int RunLauncher(const LaunchOptions& options, const ApplicationFactory& makeApp, std::ostream& out,
                std::ostream& err, const OutputFactory& makeOutput = CreateFrameOutput);

// The window state kept in `dir` (the player's data folder); false when
// there is none or it is damaged.
bool LoadWindowState(const std::string& dir, WindowState& state);
bool SaveWindowState(const std::string& dir, const WindowState& state);

}  // namespace launcher
