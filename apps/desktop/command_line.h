#pragma once
// The launcher's command line.

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

// A picture or a scene dump to take after a frame has been drawn.
struct Capture {
  enum class Kind { Screenshot, Dump };
  Kind kind = Kind::Dump;
  std::string path;
  int64_t frame = -1;  // -1: after the last frame of the run
};

struct LaunchOptions {
  int width = 960;
  int height = 640;
  bool sizeGiven = false;  // --size (or a script's view): else a window takes the size it remembers
  bool headless = false;
  int64_t frames = -1;  // -1: no limit
  std::string dataDir;     // empty: the default writable directory
  std::string packageDir;  // empty: the package the build made
  std::string scriptPath;
  std::vector<Capture> captures;
  int64_t level = -1;       // level index to play once loading ends; -1: none
  std::string timeUrl;      // HTTP address whose "Date:" header gives network time; empty: the build's
  double fakeClock = -1.0;  // seconds both host clocks start at; < 0: real clocks
  double fakeNetworkClock = -1.0;  // with fakeClock: the network clock's own start; < 0: fakeClock's
  int64_t seed = -1;        // seed of the pocket items; < 0: the fake clock's start, else the time
  std::string recordPath;   // --record: write the run's input here as a script
  bool help = false;
};

// The package directory used when --package is not given: the one
// installed beside the program, else the one the build made.
std::string DefaultPackageDir();

// Fills `options` from argv; false with a one-line `error` on bad input.
bool ParseCommandLine(int argc, const char* const* argv, LaunchOptions& options, std::string& error);
std::string UsageText(const std::string& program);

}  // namespace launcher
