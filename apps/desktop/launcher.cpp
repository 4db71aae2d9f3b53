#include "launcher.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <ostream>
#include <thread>

#include "engine/core/director.h"
#include "engine/files/file_utils.h"
#include "engine/platform/application.h"
#include "engine/runner/headless_runner.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "script.h"

namespace launcher {
namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

// Window input goes to the director and the application like a phone's.
class RunnerInput : public HostInput {
 public:
  RunnerInput(eng::HeadlessRunner& runner, bool& quit) : m_runner(runner), m_quit(quit) {}
  void OnTouch(eng::TouchPhase phase, int id, eng::Vec2 viewPoint) override {
    eng::Director::Instance().HandleViewTouches(phase, {{id, viewPoint}});
  }
  void OnBack() override { m_runner.Back(); }
  void OnBackground() override { m_runner.EnterBackground(); }
  void OnForeground() override { m_runner.EnterForeground(); }
  void OnQuit() override { m_quit = true; }

 private:
  eng::HeadlessRunner& m_runner;
  bool& m_quit;
};

bool WriteDump(const std::string& path, std::ostream& out, std::string& error) {
  eng::Node* scene = eng::Director::Instance().GetRunningScene();
  if (path == "-") {
    eng::DumpScene(scene, out);
    out.flush();
    return true;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  eng::DumpScene(scene, file);
  file.close();
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

std::string DefaultPackageDir() {
#ifdef POCKET_PACKAGE_DIR
  return POCKET_PACKAGE_DIR;
#else
  return "package";
#endif
}

int RunLauncher(const LaunchOptions& options, const ApplicationFactory& makeApp, std::ostream& out,
                std::ostream& err, const OutputFactory& makeOutput) {
  std::vector<ScriptEvent> script;
  if (!options.scriptPath.empty()) {
    std::string error;
    if (!LoadScript(options.scriptPath, script, error)) {
      err << "pocket-order: " << error << "\n";
      return 2;
    }
  }

  eng::FileUtils& files = eng::FileUtils::Instance();
  files.SetPackageRoot(options.packageDir.empty() ? DefaultPackageDir() : options.packageDir);
  if (!options.dataDir.empty()) files.SetWritablePath(options.dataDir);

  std::string note;
  std::unique_ptr<FrameOutput> output = makeOutput(options, note);
  if (!note.empty()) err << "pocket-order: " << note << "\n";

  // The last frame: --frames, else the last script line's frame, else none.
  int64_t lastFrame = options.frames;
  if (lastFrame < 0 && !script.empty()) lastFrame = std::max<int64_t>(script.back().frame, 1);

  g_interrupted = false;
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);

  int status = 0;
  bool quit = false;
  {
    eng::HeadlessRunner runner({static_cast<float>(options.width), static_cast<float>(options.height)});
    runner.SetRenderer(output->GetRenderer());
    std::unique_ptr<eng::Application> app = makeApp();
    if (!app || !runner.Launch(*app)) {
      err << "pocket-order: the game did not start\n";
      app.reset();
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGTERM, SIG_DFL);
      return 1;
    }

    auto capture = [&](Capture::Kind kind, const std::string& path, int64_t frame) {
      std::string error;
      bool ok = kind == Capture::Kind::Dump ? WriteDump(path, out, error) : output->SavePng(path, error);
      if (ok) return;
      err << "pocket-order: frame " << frame << ": " << error << "\n";
      // The run goes on; its exit status says a capture is missing.
      status = 1;
    };

    RunnerInput input(runner, quit);
    eng::Director& director = eng::Director::Instance();
    size_t next = 0;
    auto deadline = std::chrono::steady_clock::now();
    int64_t frame = 0;
    while (!quit && !g_interrupted && (lastFrame < 0 || frame < lastFrame)) {
      ++frame;
      std::vector<const ScriptEvent*> afterDraw;
      for (; next < script.size() && script[next].frame <= frame; ++next) {
        const ScriptEvent& e = script[next];
        switch (e.verb) {
          case ScriptVerb::Down: runner.TouchDown(e.id, e.point); break;
          case ScriptVerb::Move: runner.TouchMove(e.id, e.point); break;
          case ScriptVerb::Up: runner.TouchUp(e.id, e.point); break;
          case ScriptVerb::Back: runner.Back(); break;
          case ScriptVerb::Background: runner.EnterBackground(); break;
          case ScriptVerb::Foreground: runner.EnterForeground(); break;
          case ScriptVerb::Quit: quit = true; break;
          case ScriptVerb::Shot:
          case ScriptVerb::Dump: afterDraw.push_back(&e); break;
        }
        if (quit) break;
      }
      if (quit) break;
      output->PumpEvents(input);
      if (quit) break;
      output->BeginFrame();
      runner.StepFrames(1);
      output->Present();
      for (const ScriptEvent* e : afterDraw) {
        capture(e->verb == ScriptVerb::Dump ? Capture::Kind::Dump : Capture::Kind::Screenshot, e->path, frame);
      }
      for (const Capture& c : options.captures) {
        if (c.frame == frame) capture(c.kind, c.path, frame);
      }
      if (director.IsEndRequested()) break;
      if (output->IsInteractive()) {
        deadline += std::chrono::microseconds(
            static_cast<int64_t>(director.GetAnimationInterval() * 1e6));
        auto now = std::chrono::steady_clock::now();
        if (deadline > now) {
          std::this_thread::sleep_for(deadline - now);
        } else {
          deadline = now;  // fell behind: do not rush to catch up
        }
      }
    }
    for (const Capture& c : options.captures) {
      if (c.frame < 0 || c.frame > frame) {
        if (c.frame > frame) {
          err << "pocket-order: the run ended at frame " << frame << ", before frame " << c.frame << " of "
              << c.path << "; taking it now\n";
        }
        capture(c.kind, c.path, frame);
      }
    }
    app.reset();
  }
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  return status;
}

}  // namespace launcher
