/*
 * Picks where a run's frames go and supplies the output that draws nothing. The factory tries a
 * window unless the run is headless and otherwise hands back the offscreen output, so a run
 * without a display still goes on.
 */
#include "frame_output.h"

#include "sdl_frame_output.h"

namespace launcher {
namespace {

class NoFrameOutput : public FrameOutput {
 public:
  const char* GetName() const override { return "none"; }
  eng::Renderer* GetRenderer() override { return nullptr; }
  void PumpEvents(HostInput&) override {}
  void BeginFrame() override {}
  void Present() override {}
  bool SavePng(const std::string&, std::string& error) override {
    error = "screenshots need the offscreen renderer";
    return false;
  }
  bool IsInteractive() const override { return false; }
};

}  // namespace

std::unique_ptr<FrameOutput> CreateNoFrameOutput() { return std::make_unique<NoFrameOutput>(); }

std::unique_ptr<FrameOutput> CreateFrameOutput(const LaunchOptions& options, const WindowState* remembered,
                                               std::string& note) {
  // Cleared first, so that text left by an earlier call is not reported as a fallback of this one.
  note.clear();
  if (!options.headless) {
    std::string error;
    if (!IsDisplayAvailable()) {
      note = "no display: running headless";
    } else if (auto window = CreateWindowFrameOutput(options, remembered, error)) {
      return window;
    } else {
      note = error + ": running headless";
    }
  }
  return CreateOffscreenFrameOutput(options);
}

}  // namespace launcher
