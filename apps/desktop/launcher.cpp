/*
 * Runs one session of the game: it loads the script, settles the options, opens the output, steps
 * the frames, takes captures and returns an exit status. Input from the window and from the script
 * meets in one object, which records it and then passes it to the runner or the game, so a
 * recording can be played back as a script. The order of the setup matters: script settings come
 * first, then the replay's profile, the recording's clocks, the output's size, the recording's
 * header and last the application.
 */
#include "launcher.h"

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

#include "engine/core/director.h"
#include "engine/files/file_utils.h"
#include "engine/files/settings.h"
#include "engine/platform/application.h"
#include "engine/runner/headless_runner.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "script.h"

namespace launcher {
namespace {

// Set by the signal handler and read by the frame loop between frames. The handler does nothing
// else, so an interrupted run still reaches its final captures, the save and the end of the
// recording.
std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

constexpr const char* kProfileFile = "user.dat";

// The file's bytes; empty, without a warning, when there is no such file.
eng::Bytes ReadIfPresent(const std::string& path) {
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return {};
  return eng::FileUtils::ReadDeviceFile(path);
}

// An empty folder name stays empty, so a file name joined to it is relative to the current
// directory and not to the root.
std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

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
  // Closed before the check because buffered text may reach the disk only now, and a full disk
  // would show up here.
  file.close();
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Whole seconds, because a script's clock line holds integers: the recorded run then starts from
// exactly the value its replay reads. A clock that cannot be read gives 0.
int64_t ClockSeconds(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<int64_t>(ts.tv_sec);
}

// The settings a script carries override the command line.
void ApplyScriptSettings(const std::vector<ScriptEvent>& script, LaunchOptions& options,
                         const ScriptEvent*& profile) {
  // Will point into `script`, so the vector must stay alive and unchanged while the pointer is in
  // use. When a setting occurs more than once, the last one wins.
  profile = nullptr;
  for (const ScriptEvent& e : script) {
    switch (e.verb) {
      case ScriptVerb::View:
        options.width = static_cast<int>(e.a);
        options.height = static_cast<int>(e.b);
        options.sizeGiven = true;
        break;
      case ScriptVerb::Clock:
        options.fakeClock = static_cast<double>(e.a);
        options.fakeNetworkClock = static_cast<double>(e.b);
        break;
      case ScriptVerb::Seed: options.seed = e.a; break;
      case ScriptVerb::Level: options.level = e.a; break;
      case ScriptVerb::Profile: profile = &e; break;
      default: break;
    }
  }
}

// Puts a script's profile where the replay reads it. A replay never
// replaces another player's progress: without --data-dir it plays in a
// folder of its own, and a --data-dir that already holds a different
// profile stops the run.
bool PlaceScriptProfile(const ScriptEvent& profile, LaunchOptions& options, std::string& tempDir,
                        std::string& error) {
  std::vector<uint8_t> bytes;
  // "none" leaves `bytes` empty, which stands for a player without a profile.
  if (profile.path != "none") DecodeBase64(profile.path, bytes);
  if (options.dataDir.empty()) {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a string
    // literal.
    char pattern[] = "/tmp/pocket-order-replay-XXXXXX";
    if (!mkdtemp(pattern)) {
      error = "cannot make a folder for the replay's data";
      return false;
    }
    // A non-empty `tempDir` tells RunLauncher to delete the folder at the end. With --data-dir it
    // stays empty, so the player's own folder is not removed.
    tempDir = pattern;
    options.dataDir = tempDir;
  }
  std::error_code ignored;
  std::filesystem::create_directories(options.dataDir, ignored);
  const std::string path = WithSlash(options.dataDir) + kProfileFile;
  const eng::Bytes existing = ReadIfPresent(path);
  // An identical profile is accepted and left alone. A script that starts from "none" is refused
  // when the folder holds any profile bytes, since the replay would begin from other progress.
  if (!existing.empty() && existing != bytes) {
    error = options.dataDir + " already holds other progress; replay into an empty folder (or without --data-dir)";
    return false;
  }
  if (!bytes.empty() && existing.empty() && !eng::FileUtils::WriteFileAtomically(path, bytes.data(), bytes.size())) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Writes the run's input as a script, one line per event as it happens, so
// that a run that ends badly still leaves what led there.
class Recorder {
 public:
  // Replaces an existing file. Whether the file is open is the recorder's on switch: without this
  // call the methods that write lines do nothing, so callers need not ask whether the run is
  // recorded.
  bool Open(const std::string& path, std::string& error) {
    m_file.open(path, std::ios::binary | std::ios::trunc);
    if (!m_file) {
      error = "cannot write the recording " + path;
      return false;
    }
    return true;
  }
  bool IsOpen() const { return m_file.is_open(); }

  // Expects the clock and the seed to be settled already, as RunLauncher does before calling it,
  // because they are written as they stand. The braces fill a script event by position, with the
  // two numbers last, where ApplyScriptSettings looks for them.
  void Header(const LaunchOptions& options, eng::Size view, const eng::Bytes& profile) {
    char when[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    m_file << "# Pocket Order, a recorded session (" << when << ").\n"
           << "# Replay it with: pocket-order --script THIS-FILE\n"
           << "# (add --headless to replay it without a window). The lines at frame 0\n"
           << "# are the view, the clocks, the pocket-item seed and the player's progress\n"
           << "# it started from.\n";
    Line({0, ScriptVerb::View, 0, {}, {}, static_cast<int64_t>(view.width), static_cast<int64_t>(view.height)});
    Line({0, ScriptVerb::Clock, 0, {}, {}, static_cast<int64_t>(options.fakeClock),
          static_cast<int64_t>(options.fakeNetworkClock >= 0 ? options.fakeNetworkClock : options.fakeClock)});
    Line({0, ScriptVerb::Seed, 0, {}, {}, options.seed});
    if (options.level >= 0) Line({0, ScriptVerb::Level, 0, {}, {}, options.level});
    Line({0, ScriptVerb::Profile, 0, {}, profile.empty() ? std::string("none") : EncodeBase64(profile)});
    // Written out before the game starts, so the starting state is on disk even if the launch
    // fails.
    m_file.flush();
  }

  void Line(const ScriptEvent& event) {
    if (m_file.is_open()) m_file << FormatScriptEvent(event) << "\n";
  }
  // RunLauncher calls this after each finished frame, so the lines do not wait in the buffer until
  // the end of the run.
  void Flush() {
    if (m_file.is_open()) m_file.flush();
  }
  // The run ends before `frame` is stepped.
  void Finish(int64_t frame) {
    if (!m_file.is_open()) return;
    ScriptEvent quit;
    quit.frame = frame;
    quit.verb = ScriptVerb::Quit;
    Line(quit);
    m_file.close();
  }

 private:
  std::ofstream m_file;
};

// One run's input, from the script or the window: applied to the game,
// written to the recording, and the quit question with its answers.
class RunInput : public HostInput, public RunControl {
 public:
  RunInput(eng::HeadlessRunner& runner, FrameOutput& output, Recorder& recorder, bool scripted, std::ostream& err)
      : m_runner(runner), m_output(output), m_recorder(recorder), m_scripted(scripted), m_err(err) {}

  // Set after construction because the application is made with this object as its RunControl and
  // so comes later. While it is null, wheel and key input is recorded but goes nowhere.
  void SetGame(DesktopGame* game) { m_game = game; }
  // Must be called before the frame's input is applied, since Record stamps each line with this
  // number.
  void SetFrame(int64_t frame) { m_frame = frame; }
  bool IsQuit() const { return m_quit; }
  bool WindowChanged() const { return m_windowChanged; }

  // --- the window's input (view coordinates) ---
  void OnTouch(eng::TouchPhase phase, int id, eng::Vec2 viewPoint) override {
    // Converted here, so that window and script touches share one path and the recording holds
    // scene points that need no conversion when replayed.
    Touch(phase, id, eng::Director::Instance().ConvertToScene(viewPoint));
  }
  void OnBack() override { Simple(ScriptVerb::Back); }
  void OnBackground() override { Simple(ScriptVerb::Background); }
  void OnForeground() override { Simple(ScriptVerb::Foreground); }
  // Writes no line itself; Recorder::Finish adds the quit line when the run ends.
  void OnQuit() override { m_quit = true; }
  void OnWheel(int notches) override { Wheel(notches); }
  void OnKey(DesktopKey key) override {
    // Goes by way of the script's key type so that a pressed key and a scripted one take the same
    // recorded path; Key turns it back for the game.
    Key(key == DesktopKey::Left ? ScriptKey::Left : key == DesktopKey::Right ? ScriptKey::Right : ScriptKey::P);
  }
  void OnWindowChanged() override { m_windowChanged = true; }

  // --- the game's question ---
  void OfferQuit() override {
    // The game may call this in the middle of a frame, so a window run just counts the question
    // here and asks it later, from the frame loop.
    ++m_pendingQuestions;
    if (m_scripted) TakeQueuedAnswers();
  }

  // A window run without a script asks the player, after the frame's input.
  void AskPendingQuestions() {
    if (m_scripted) return;
    while (m_pendingQuestions > 0 && !m_quit) {
      // Counted down before asking, so a question that cannot be put to anyone is dropped and not
      // asked again next frame. A yes ends the loop and leaves any further questions unasked.
      --m_pendingQuestions;
      std::optional<bool> answer = m_output.AskYesNo(kQuitQuestion);
      if (!answer) {
        m_err << "pocket-order: cannot ask whether to leave here; staying (close the window to leave)\n";
        continue;
      }
      Answer(*answer);
    }
  }

  // --- one script line ---
  void Apply(const ScriptEvent& e) {
    switch (e.verb) {
      case ScriptVerb::Down: Touch(eng::TouchPhase::Began, e.id, e.point); break;
      case ScriptVerb::Move: Touch(eng::TouchPhase::Moved, e.id, e.point); break;
      case ScriptVerb::Up: Touch(eng::TouchPhase::Ended, e.id, e.point); break;
      case ScriptVerb::Cancel: Touch(eng::TouchPhase::Cancelled, e.id, e.point); break;
      case ScriptVerb::Back:
      case ScriptVerb::Background:
      case ScriptVerb::Foreground: Simple(e.verb); break;
      case ScriptVerb::Quit: m_quit = true; break;
      case ScriptVerb::Wheel: Wheel(static_cast<int>(e.a)); break;
      case ScriptVerb::Key: Key(e.key); break;
      case ScriptVerb::Answer:
        // Queued first, because an answer may come before its question: one given at frame 50
        // waits, and a question raised at frame 80 takes it at once and is recorded at 80.
        m_answers.push_back(e.yes);
        TakeQueuedAnswers();
        break;
      case ScriptVerb::Fullscreen:
        m_output.ToggleFullscreen();
        // Set even when the output has no window; RunLauncher then saves nothing, because
        // GetWindowState returns false.
        m_windowChanged = true;
        break;
      case ScriptVerb::Resize:
        m_output.ResizeWindow(static_cast<int>(e.a), static_cast<int>(e.b));
        m_windowChanged = true;
        break;
      default: break;  // captures are the run's; settings were applied before launch
    }
  }

 private:
  void Record(ScriptEvent e) {
    // Works on its own copy and overwrites the frame, so an answer that waited in the queue gets
    // the frame it was used in.
    e.frame = m_frame;
    m_recorder.Line(e);
  }

  void Touch(eng::TouchPhase phase, int id, eng::Vec2 scenePoint) {
    ScriptEvent e;
    e.verb = phase == eng::TouchPhase::Began   ? ScriptVerb::Down
             : phase == eng::TouchPhase::Moved ? ScriptVerb::Move
             : phase == eng::TouchPhase::Ended ? ScriptVerb::Up
                                               : ScriptVerb::Cancel;
    e.id = id;
    e.point = scenePoint;
    // Recorded before the runner acts on it. If the touch makes the game offer to quit and a
    // queued answer is used during that call, the answer's line then comes after its cause. The
    // other input methods keep the same order.
    Record(e);
    switch (phase) {
      case eng::TouchPhase::Began: m_runner.TouchDown(id, scenePoint); break;
      case eng::TouchPhase::Moved: m_runner.TouchMove(id, scenePoint); break;
      case eng::TouchPhase::Ended: m_runner.TouchUp(id, scenePoint); break;
      case eng::TouchPhase::Cancelled: m_runner.TouchCancel(id, scenePoint); break;
    }
  }

  void Simple(ScriptVerb verb) {
    ScriptEvent e;
    e.verb = verb;
    Record(e);
    if (verb == ScriptVerb::Back) m_runner.Back();
    if (verb == ScriptVerb::Background) m_runner.EnterBackground();
    if (verb == ScriptVerb::Foreground) m_runner.EnterForeground();
  }

  void Wheel(int notches) {
    ScriptEvent e;
    e.verb = ScriptVerb::Wheel;
    e.a = notches;
    Record(e);
    if (m_game) m_game->OnWheel(notches);
  }

  void Key(ScriptKey key) {
    ScriptEvent e;
    e.verb = ScriptVerb::Key;
    e.key = key;
    Record(e);
    if (m_game) {
      m_game->OnKey(key == ScriptKey::Left ? DesktopKey::Left : key == ScriptKey::Right ? DesktopKey::Right
                                                                                        : DesktopKey::P);
    }
  }

  void Answer(bool yes) {
    ScriptEvent e;
    e.verb = ScriptVerb::Answer;
    e.yes = yes;
    Record(e);
    // A no is just recorded and the run goes on. A yes sets the flag that the frame loop checks,
    // and nothing clears it again.
    if (yes) m_quit = true;
  }

  // Each question takes the oldest answer not yet used; a question without
  // one waits for the script's next answer, while the frames go on.
  void TakeQueuedAnswers() {
    while (m_pendingQuestions > 0 && !m_answers.empty() && !m_quit) {
      --m_pendingQuestions;
      const bool yes = m_answers.front();
      m_answers.pop_front();
      Answer(yes);
    }
  }

  eng::HeadlessRunner& m_runner;
  FrameOutput& m_output;
  Recorder& m_recorder;
  const bool m_scripted;
  std::ostream& m_err;
  DesktopGame* m_game = nullptr;
  int64_t m_frame = 0;
  bool m_quit = false;
  bool m_windowChanged = false;
  // Questions raised and not yet answered; together with `m_answers` this pairs them oldest first,
  // whichever side arrives earlier.
  int m_pendingQuestions = 0;
  std::deque<bool> m_answers;
};

}  // namespace

bool LoadWindowState(const std::string& dir, WindowState& state) {
  const std::string path = WithSlash(dir) + kWindowStateFile;
  if (!std::filesystem::exists(path)) return false;
  eng::Settings store(path);
  // A missing entry reads as 0 and so fails the range check below. `state` is filled in only after
  // that check, so a false return leaves it untouched.
  const int width = store.GetInt("width", 0), height = store.GetInt("height", 0);
  // Sizes outside what a window can be mean a damaged file: ignore them.
  if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
  state.width = width;
  state.height = height;
  state.fullscreen = store.GetBool("fullscreen", false);
  return true;
}

bool SaveWindowState(const std::string& dir, const WindowState& state) {
  eng::Settings store(WithSlash(dir) + kWindowStateFile);
  // Drops whatever the file held before, so that just these three entries are stored.
  store.Clear();
  store.SetInt("width", state.width);
  store.SetInt("height", state.height);
  store.SetBool("fullscreen", state.fullscreen);
  return store.Flush();
}

// Returns 2 when the script, its profile or the recording file cannot be used, 1 when the game
// does not start or a capture fails, and 0 otherwise.
int RunLauncher(const LaunchOptions& commandLine, const ApplicationFactory& makeApp, std::ostream& out,
                std::ostream& err, const OutputFactory& makeOutput) {
  // A working copy, since the script, the recording and the output each change some of the
  // settings.
  LaunchOptions options = commandLine;
  std::vector<ScriptEvent> script;
  if (!options.scriptPath.empty()) {
    std::string error;
    if (!LoadScript(options.scriptPath, script, error)) {
      err << "pocket-order: " << error << "\n";
      return 2;
    }
  }
  const ScriptEvent* scriptProfile = nullptr;
  ApplyScriptSettings(script, options, scriptProfile);

  std::string replayDir;  // a replay's own data folder, removed at the end
  // Each return after this point has to call it, or the temporary folder stays behind. It does
  // nothing when the run uses a folder it did not make.
  auto removeReplayDir = [&] {
    std::error_code ignored;
    if (!replayDir.empty()) std::filesystem::remove_all(replayDir, ignored);
  };
  if (scriptProfile) {
    std::string error;
    if (!PlaceScriptProfile(*scriptProfile, options, replayDir, error)) {
      err << "pocket-order: " << error << "\n";
      removeReplayDir();
      return 2;
    }
  }

  // A recorded run plays on clocks that advance with its frames, from the
  // real ones' values now, so that its replay sees the same times.
  Recorder recorder;
  if (!options.recordPath.empty()) {
    std::string error;
    if (!recorder.Open(options.recordPath, error)) {
      err << "pocket-order: " << error << "\n";
      removeReplayDir();
      return 2;
    }
    // A clock given by the command line or the script is kept. Otherwise, with 5000 seconds since
    // boot, the machine clock starts at 5000, the network clock at the current time, and the seed,
    // if none was given, becomes 5000.
    if (options.fakeClock < 0) {
      options.fakeClock = static_cast<double>(ClockSeconds(CLOCK_BOOTTIME));
      options.fakeNetworkClock = static_cast<double>(ClockSeconds(CLOCK_REALTIME));
    }
    // As in any fake-clock run, the items draw from the clock's start.
    if (options.seed < 0) options.seed = static_cast<int64_t>(options.fakeClock);
    if (!options.timeUrl.empty()) {
      err << "pocket-order: a recorded run does not ask --time-url (its answer could not be replayed)\n";
      options.timeUrl.clear();
    }
  }

  eng::FileUtils& files = eng::FileUtils::Instance();
  files.SetPackageRoot(options.packageDir.empty() ? DefaultPackageDir() : options.packageDir);
  if (!options.dataDir.empty()) files.SetWritablePath(options.dataDir);
  // Read back from the file utilities, so that it is also right when no --data-dir was given and
  // the default folder applies.
  const std::string dataDir = files.GetWritablePath();

  WindowState remembered;
  const bool hasRemembered = !options.headless && LoadWindowState(dataDir, remembered);
  std::string note;
  std::unique_ptr<FrameOutput> output = makeOutput(options, hasRemembered ? &remembered : nullptr, note);
  if (!note.empty()) err << "pocket-order: " << note << "\n";
  const eng::Size outputView = output->GetViewSize();
  // The size the output really has replaces the requested one, for the runner and for the
  // recording's view line. A zero size keeps the request.
  if (outputView.width > 0.f && outputView.height > 0.f) {
    options.width = static_cast<int>(outputView.width);
    options.height = static_cast<int>(outputView.height);
  }
  // Done once the view is known and before the application exists, so the recorded profile is the
  // one the run starts from.
  if (recorder.IsOpen()) {
    recorder.Header(options, eng::Size(static_cast<float>(options.width), static_cast<float>(options.height)),
                    ReadIfPresent(dataDir + kProfileFile));
  }

  // The last frame: --frames, else the last script line's frame, else none.
  int64_t lastFrame = options.frames;
  // A script with nothing but frame 0 settings would end at 0 and step no frame; the lower limit
  // of 1 lets it draw one.
  if (lastFrame < 0 && !script.empty()) lastFrame = std::max<int64_t>(script.back().frame, 1);

  // Cleared before the handlers go in, so a signal that ended an earlier run in this process does
  // not stop this one.
  g_interrupted = false;
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);

  int status = 0;
  {
    eng::HeadlessRunner runner({static_cast<float>(options.width), static_cast<float>(options.height)});
    runner.SetRenderer(output->GetRenderer());
    RunInput input(runner, *output, recorder, !options.scriptPath.empty(), err);
    // Declared after `input` because the desktop application keeps a reference to it for the quit
    // offer, and locals are destroyed in reverse order.
    std::unique_ptr<eng::Application> app = makeApp(options, input);
    if (!app || !runner.Launch(*app)) {
      err << "pocket-order: the game did not start\n";
      // This return skips the end of the function, so it repeats the cleanup in the same order:
      // application, signal handlers, replay folder.
      app.reset();
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGTERM, SIG_DFL);
      removeReplayDir();
      return 1;
    }
    // Null when the application is not a DesktopGame; the wheel, the keys and the final save are
    // then skipped.
    DesktopGame* game = dynamic_cast<DesktopGame*>(app.get());
    input.SetGame(game);

    auto capture = [&](Capture::Kind kind, const std::string& path, int64_t frame) {
      std::string error;
      bool ok = kind == Capture::Kind::Dump ? WriteDump(path, out, error) : output->SavePng(path, error);
      if (ok) return;
      err << "pocket-order: frame " << frame << ": " << error << "\n";
      // The run goes on; its exit status says a capture is missing.
      status = 1;
    };

    eng::Director& director = eng::Director::Instance();
    size_t next = 0;
    auto deadline = std::chrono::steady_clock::now();
    int64_t frame = 0;
    int64_t completed = 0;  // frames stepped to the end
    while (!input.IsQuit() && !g_interrupted && (lastFrame < 0 || frame < lastFrame)) {
      ++frame;
      input.SetFrame(frame);
      std::vector<const ScriptEvent*> afterDraw;
      // The comparison with <= also passes over the frame 0 lines in frame 1, where Apply ignores
      // the settings because they took effect before launch. A quit stops the loop, so later lines
      // of the same frame are not applied.
      for (; next < script.size() && script[next].frame <= frame && !input.IsQuit(); ++next) {
        const ScriptEvent& e = script[next];
        if (e.verb == ScriptVerb::Shot || e.verb == ScriptVerb::Dump) {
          // Kept back until the frame has been drawn, so the picture shows the effect of this
          // frame's input.
          afterDraw.push_back(&e);
        } else {
          input.Apply(e);
        }
      }
      // Leaves before the step, so `frame` is then one more than `completed`.
      if (input.IsQuit()) break;
      output->PumpEvents(input);
      // Comes after both sources of input, so a question raised by this frame's back key, or by
      // the previous step, is asked before the game moves on.
      input.AskPendingQuestions();
      if (input.IsQuit()) break;
      output->BeginFrame();
      runner.StepFrames(1);
      output->Present();
      for (const ScriptEvent* e : afterDraw) {
        capture(e->verb == ScriptVerb::Dump ? Capture::Kind::Dump : Capture::Kind::Screenshot, e->path, frame);
      }
      for (const Capture& c : options.captures) {
        if (c.frame == frame) capture(c.kind, c.path, frame);
      }
      completed = frame;
      recorder.Flush();
      if (director.IsEndRequested()) break;
      // Only a window is paced; other outputs run as fast as they can.
      if (output->IsInteractive()) {
        // Added to the previous deadline and not to the current time, so small oversleeps do not
        // add up. At 1/60 s the step is 16666 microseconds, and a frame that took 4 ms sleeps for
        // about 12.7 ms.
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
      // With --frames 10, a capture set for frame 20 has not come up in the loop, so it is taken
      // here, of frame 10, with a message. Taking it early does not change the exit status.
      if (c.frame < 0 || c.frame > frame) {
        if (c.frame > frame) {
          err << "pocket-order: the run ended at frame " << frame << ", before frame " << c.frame << " of "
              << c.path << "; taking it now\n";
        }
        capture(c.kind, c.path, frame);
      }
    }
    // However the run ended, the game keeps the player's progress, the
    // window its size, the recording its end.
    if (game) game->SaveBeforeQuit();
    WindowState state;
    // Checked in this order so that a run whose window was left alone does not rewrite the file. A
    // failed save gives a message and leaves the exit status as it is.
    if (input.WindowChanged() && output->GetWindowState(state) && !SaveWindowState(dataDir, state)) {
      err << "pocket-order: cannot keep the window's size in " << dataDir << kWindowStateFile << "\n";
    }
    // After 100 finished frames the quit line is at 101. The replay enters frame 101, applies the
    // quit and leaves before stepping, so it also steps exactly 100.
    recorder.Finish(completed + 1);
    // The application goes while the runner, the input and the output still exist, and before the
    // replay folder it may have saved into is removed.
    app.reset();
  }
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  removeReplayDir();
  return status;
}

}  // namespace launcher
