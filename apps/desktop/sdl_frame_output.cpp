/*
 * Shows the launcher's frames in a window or sends them to a renderer that keeps nothing, behind
 * one interface. BeginFrame opens a frame only while the director is animating, and Present closes
 * just a frame that was opened. A screenshot does not reuse that frame: both outputs draw the
 * running scene again and write the result to the path. Window events pass through an adapter that
 * lives for one PumpEvents call.
 */
#include "sdl_frame_output.h"

#include "engine/backends/null/null_renderer.h"
#include "engine/backends/sdl/offscreen_host.h"
#include "engine/backends/sdl/sdl_window_host.h"
#include "engine/core/director.h"
#include "engine/render/renderer.h"

namespace launcher {
namespace {

const eng::Color4B kClear(0, 0, 0, 255);

// Window events in the launcher's terms.
class EventsToInput : public eng::HostEvents {
 public:
  explicit EventsToInput(HostInput& input) : m_input(input) {}
  void OnTouch(eng::TouchPhase phase, int id, eng::Vec2 viewPoint) override { m_input.OnTouch(phase, id, viewPoint); }
  void OnBack() override { m_input.OnBack(); }
  void OnBackground() override { m_input.OnBackground(); }
  void OnForeground() override { m_input.OnForeground(); }
  void OnQuit() override { m_input.OnQuit(); }
  void OnWheel(int notches) override { m_input.OnWheel(notches); }
  // Any host key other than left and right arrives as P, so a new host key needs its own branch
  // here.
  void OnKey(eng::HostKey key) override {
    m_input.OnKey(key == eng::HostKey::Left ? DesktopKey::Left
                  : key == eng::HostKey::Right ? DesktopKey::Right
                                               : DesktopKey::P);
  }
  void OnWindowChanged() override { m_input.OnWindowChanged(); }

 private:
  HostInput& m_input;
};

// Draws the running scene as it stands into `renderer`, as one frame.
void DrawCurrentScene(eng::Renderer& renderer) {
  renderer.BeginFrame(kClear);
  eng::Director::Instance().DrawScene(renderer);
  renderer.EndFrame();
}

class WindowFrameOutput : public FrameOutput {
 public:
  explicit WindowFrameOutput(std::unique_ptr<eng::SdlWindowHost> host) : m_host(std::move(host)) {}
  const char* GetName() const override { return "window"; }
  eng::Renderer* GetRenderer() override { return &m_host->GetRenderer(); }
  void PumpEvents(HostInput& input) override {
    EventsToInput events(input);
    m_host->PumpEvents(events);
  }
  void BeginFrame() override {
    // In the background no frame is drawn: the window keeps the last one.
    m_drawing = eng::Director::Instance().IsAnimating();
    if (m_drawing) m_host->GetRenderer().BeginFrame(kClear);
  }
  void Present() override {
    if (!m_drawing) return;
    m_host->GetRenderer().EndFrame();
    m_host->Present();
    m_drawing = false;
  }
  // Begins and ends a frame of its own on the window's renderer, so it belongs after Present, not
  // between BeginFrame and Present. The redrawn frame is not presented.
  bool SavePng(const std::string& path, std::string& error) override {
    // The presented frame is gone from the back buffer: draw it again there.
    DrawCurrentScene(m_host->GetRenderer());
    if (m_host->SavePng(path)) return true;
    error = "cannot write " + path;
    return false;
  }
  bool IsInteractive() const override { return true; }
  eng::Size GetViewSize() const override { return m_host->GetDesignSize(); }
  std::optional<bool> AskYesNo(const std::string& question) override {
    return m_host->AskYesNo("Pocket Order", question, "Yes", "No");
  }
  // Gives the pair that CreateWindowFrameOutput takes back as `remembered`: the host's windowed
  // size, with fractions of a pixel cut off, and the fullscreen flag.
  bool GetWindowState(WindowState& state) const override {
    eng::Size windowed = m_host->GetWindowedSize();
    state.width = static_cast<int>(windowed.width);
    state.height = static_cast<int>(windowed.height);
    state.fullscreen = m_host->IsFullscreen();
    return true;
  }
  void ToggleFullscreen() override { m_host->SetFullscreen(!m_host->IsFullscreen()); }
  void ResizeWindow(int width, int height) override {
    m_host->Resize(eng::Size(static_cast<float>(width), static_cast<float>(height)));
  }
  eng::SdlWindowHost& GetHost() { return *m_host; }

 private:
  std::unique_ptr<eng::SdlWindowHost> m_host;
  // Set by BeginFrame and read by Present, so both act on one answer even if the director's state
  // changes in between.
  bool m_drawing = false;
};

// Ordinary frames go to m_frames, with recording turned off; m_host serves screenshots only.
// PumpEvents delivers nothing, so the input of such a run has to come from elsewhere.
class OffscreenFrameOutput : public FrameOutput {
 public:
  explicit OffscreenFrameOutput(eng::Size size) : m_size(size), m_frames(size) { m_frames.SetRecording(false); }
  const char* GetName() const override { return "offscreen"; }
  eng::Renderer* GetRenderer() override { return &m_frames; }
  void PumpEvents(HostInput&) override {}
  void BeginFrame() override {
    m_drawing = eng::Director::Instance().IsAnimating();
    if (m_drawing) m_frames.BeginFrame(kClear);
  }
  void Present() override {
    if (m_drawing) m_frames.EndFrame();
    m_drawing = false;
  }
  bool SavePng(const std::string& path, std::string& error) override {
    // Created at the first screenshot and kept for later ones, so a run that takes none does not
    // need an offscreen renderer. If creation fails, this screenshot fails and the next one tries
    // again.
    if (!m_host) m_host = eng::OffscreenHost::Create(m_size);
    if (!m_host) {
      error = "no offscreen renderer starts here";
      return false;
    }
    DrawCurrentScene(m_host->GetRenderer());
    if (m_host->SavePng(path)) return true;
    error = "cannot write " + path;
    return false;
  }
  bool IsInteractive() const override { return false; }

 private:
  eng::Size m_size;
  eng::NullRenderer m_frames;
  std::unique_ptr<eng::OffscreenHost> m_host;  // made for the first screenshot
  bool m_drawing = false;
};

eng::Size RunSize(const LaunchOptions& options) {
  return eng::Size(static_cast<float>(options.width), static_cast<float>(options.height));
}

}  // namespace

bool IsDisplayAvailable() { return eng::SdlWindowHost::IsDisplayAvailable(); }

std::unique_ptr<FrameOutput> CreateWindowFrameOutput(const LaunchOptions& options, const WindowState* remembered,
                                                     std::string& error) {
  eng::SdlWindowHost::Options window;
  window.title = "Pocket Order";
  window.designSize = RunSize(options);
  window.windowSize = RunSize(options);
  // Without a remembered state, window and scene both take the run's size. A remembered 1200 by
  // 800 window, with no --size, sets windowSize to 1200 by 800 and leaves designSize empty for the
  // host to settle. With --size, only the fullscreen flag is taken over and both sizes stay as
  // given.
  if (remembered) {
    window.fullscreen = remembered->fullscreen;
    // A width or height of zero or less does not count as a remembered size, but the fullscreen
    // flag above still applies.
    if (!options.sizeGiven && remembered->width > 0 && remembered->height > 0) {
      // The window host keeps a remembered size within this desktop; the
      // scene then takes the size the window really has.
      window.windowSize = eng::Size(static_cast<float>(remembered->width), static_cast<float>(remembered->height));
      window.designSize = eng::Size();
    }
    // Opening fullscreen: the scene takes the desktop's size.
    if (window.fullscreen && !options.sizeGiven) window.designSize = eng::Size();
  }
  std::unique_ptr<eng::SdlWindowHost> host = eng::SdlWindowHost::Create(window);
  if (!host) {
    error = "the window did not open";
    return nullptr;
  }
  return std::make_unique<WindowFrameOutput>(std::move(host));
}

std::unique_ptr<FrameOutput> CreateOffscreenFrameOutput(const LaunchOptions& options) {
  return std::make_unique<OffscreenFrameOutput>(RunSize(options));
}

}  // namespace launcher
