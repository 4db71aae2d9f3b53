#pragma once
// The launcher's run: set up files, launch the application, run frames
// with the script's input, take the captures, shut down.

#include <functional>
#include <iosfwd>
#include <memory>

#include "command_line.h"
#include "frame_output.h"

namespace eng {
class Application;
}

namespace launcher {

using ApplicationFactory = std::function<std::unique_ptr<eng::Application>()>;
using OutputFactory = std::function<std::unique_ptr<FrameOutput>(const LaunchOptions&, std::string& note)>;

// The package directory the build made, used when --package is not given.
std::string DefaultPackageDir();

// Exit status: 0 after a clean run, 1 when the application did not launch
// or a capture could not be written, 2 for a bad script.
int RunLauncher(const LaunchOptions& options, const ApplicationFactory& makeApp, std::ostream& out,
                std::ostream& err, const OutputFactory& makeOutput = CreateFrameOutput);

}  // namespace launcher
