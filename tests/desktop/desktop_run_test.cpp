// The whole game as the desktop launcher runs it, with the real desktop
// host. Window runs use SDL's dummy video driver, and their input arrives as
// SDL events pushed into the window's queue, so each test goes the player's
// way: SDL -> window host -> launcher -> game.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app_factory.h"
#include "core/game_kernel.h"
#include "engine/core/director.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/sprite.h"
#include "engine/scene/layer.h"
#include "launcher.h"
#include "sdl_frame_output.h"
#include "table/world_layer.h"

namespace fs = std::filesystem;
using launcher::FrameOutput;
using launcher::HostInput;
using launcher::LaunchOptions;

namespace {

// Expected size of user.dat. Comparing with it catches a file that was cut short as well as one
// that is missing.
constexpr size_t kProfileBytes = 7568;

// The run's real output (a window on the dummy driver, or the offscreen
// one) with a hook before each frame's window events, answers for the quit
// dialog, and no pacing.
class TestOutput : public FrameOutput {
 public:
  // `asked` and `frames` outlive the output (the run destroys it).
  TestOutput(std::unique_ptr<FrameOutput> inner, std::vector<std::string>& asked, int64_t& frames)
      : asked(asked), frames(frames), m_inner(std::move(inner)) {}
  const char* GetName() const override { return "test"; }
  eng::Renderer* GetRenderer() override { return m_inner->GetRenderer(); }
  void PumpEvents(HostInput& input) override {
    // Counted before the hook runs, so the first frame is number 1.
    ++frames;
    // The hook runs ahead of the inner pump, so an event it pushes is read in the same frame. The
    // frame numbers in the tests rely on this order.
    if (onFrame) onFrame(frames);
    m_inner->PumpEvents(input);
  }
  void BeginFrame() override { m_inner->BeginFrame(); }
  void Present() override { m_inner->Present(); }
  bool SavePng(const std::string& path, std::string& error) override { return m_inner->SavePng(path, error); }
  bool IsInteractive() const override { return false; }
  eng::Size GetViewSize() const override { return m_inner->GetViewSize(); }
  // Notes the question, then hands out the prepared answers from the front. With none left it
  // returns no value, which the launcher takes as a dialog that could not be shown.
  std::optional<bool> AskYesNo(const std::string& question) override {
    asked.push_back(question);
    if (answers.empty()) return std::nullopt;
    bool yes = answers.front();
    answers.erase(answers.begin());
    return yes;
  }
  bool GetWindowState(launcher::WindowState& state) const override { return m_inner->GetWindowState(state); }
  void ToggleFullscreen() override { m_inner->ToggleFullscreen(); }
  void ResizeWindow(int w, int h) override { m_inner->ResizeWindow(w, h); }

  // May be left empty; PumpEvents tests it before the call.
  std::function<void(int64_t frame)> onFrame;
  std::vector<bool> answers;
  std::vector<std::string>& asked;
  int64_t& frames;  // frames whose input was pumped

 private:
  std::unique_ptr<FrameOutput> m_inner;
};

// Can be null while no world exists, so the hooks wait for CueReady() before they use the result.
CGuiWorldLayer* World() { return GameWorld(); }

// A level is on and the cue waits for the player.
bool CueReady() {
  CGuiWorldLayer* world = World();
  // The null test has to stay first, since the other conditions read through the pointer.
  return world && world->IsEffectivelyVisible() && world->m_bPlaying && world->IsCueVisible();
}

// Direction from the cue to the aim target. Scene y grows upwards, so a larger angle is a turn
// counter-clockwise, and a target straight above gives 90. The result jumps by 360 where it
// crosses 180, which does not matter for the tiny turns measured here. The world must exist.
double AimDegrees() {
  CGuiWorldLayer* world = World();
  eng::Vec2 c = world->m_pCue->GetPosition();
  return std::atan2(world->m_vAimTarget.y - c.y, world->m_vAimTarget.x - c.x) * 180.0 / 3.14159265358979;
}

// The launcher keeps its window to itself, so the window is found by its title among the low SDL
// ids, which count from 1. Returns null when there is no such window, as in a headless run.
SDL_Window* GameWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w && std::strcmp(SDL_GetWindowTitle(w), "Pocket Order") == 0) return w;
  }
  return nullptr;
}

// Stamps an event for the game's window and queues it. A failed ASSERT leaves this function and
// not its caller: the test is marked as failed, but the run goes on.
void Push(SDL_Event e) {
  SDL_Window* w = GameWindow();
  ASSERT_NE(w, nullptr);
  e.common.timestamp = SDL_GetTicks();
  // Each kind of event keeps its window id in its own member of the SDL_Event union, so the id
  // must be written through the member that fits the type. A quit event has none.
  if (e.type == SDL_WINDOWEVENT) e.window.windowID = SDL_GetWindowID(w);
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) e.key.windowID = SDL_GetWindowID(w);
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) e.button.windowID = SDL_GetWindowID(w);
  if (e.type == SDL_MOUSEMOTION) e.motion.windowID = SDL_GetWindowID(w);
  if (e.type == SDL_MOUSEWHEEL) e.wheel.windowID = SDL_GetWindowID(w);
  // SDL copies the event into its queue, so the local may go out of scope. A result of 0 means an
  // event filter dropped it, and a negative one is an error.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Modifiers and the repeat flag stay zero, so this is a plain first press or a release. Escape is
// sent as a release, because that is when the host reports the back key.
void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  Push(e);
}

void PushWheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // Positive is up. The direction field stays zero, which is SDL's normal, unflipped wheel.
  e.wheel.y = notches;
  Push(e);
}

void PushFocus(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  Push(e);
}

// Not addressed to a window, yet Push() still demands that the game's window exists.
void PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
}

// Window pixels (the window is the view's size: no letterbox).
void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // Motion and button events lay out their coordinates in different union members, so each kind is
  // filled separately.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    // Marks the left button as held, which makes the motion part of a drag.
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  Push(e);
}

// Scene point -> window pixel of a 960x640 window.
int WindowY(float sceneY) { return static_cast<int>(std::lround(640.f - sceneY)); }

// A file that cannot be opened gives an empty string and no error, so a caller comparing two files
// must also check that they are not empty.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test has a temporary folder of its own. Runs within one test share the data folder under
// it, so progress and window state pass from one run to the next unless the test removes them.
class DesktopRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before the run starts SDL. The last argument replaces a value already in the
    // environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/pocket-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // Setting the variable keeps the folder, so its dumps and profile can be looked at after a
    // failure.
    if (!getenv("POCKET_KEEP_TEST_DIR")) fs::remove_all(dir);
  }

  // One run of the game; `window` picks a window on the dummy driver over
  // the headless output.
  int Run(LaunchOptions options, bool window, const std::function<void(int64_t)>& onFrame,
          std::vector<bool> answers = {}) {
    // `options` is a copy, so a test can pass the same object to several runs.
    options.headless = !window;
    if (options.dataDir.empty()) options.dataDir = dir + "/data";
    // Text, questions and frame count start afresh, so what a test reads afterwards belongs to its
    // latest run.
    out.str("");
    err.str("");
    asked.clear();
    frames = 0;
    // Called by the launcher while RunLauncher() is running, which is why capturing the locals by
    // reference is enough.
    auto makeOutput = [&](const LaunchOptions& o, const launcher::WindowState* remembered, std::string& note) {
      std::unique_ptr<FrameOutput> inner;
      if (window) {
        // Copied, so the test can look at the state after the launcher's pointer is gone. A
        // headless run leaves the value of the previous run in place.
        remembered_ = remembered ? std::optional<launcher::WindowState>(*remembered) : std::nullopt;
        inner = launcher::CreateWindowFrameOutput(o, remembered, note);
      }
      // Also the fallback when no window could be made. Events pushed in such a run fail in
      // Push(), since there is no window to find.
      if (!inner) inner = launcher::CreateOffscreenFrameOutput(o);
      auto test = std::make_unique<TestOutput>(std::move(inner), asked, frames);
      test->onFrame = onFrame;
      test->answers = answers;
      // Does not own the object: the next line gives it to the launcher, and the pointer is
      // cleared when the run returns.
      output = test.get();
      // The lambda must return the base pointer type, so the conversion is spelled out.
      return std::unique_ptr<FrameOutput>(std::move(test));
    };
    int status = launcher::RunLauncher(options, launcher::CreateApplication, out, err, makeOutput);
    output = nullptr;
    return status;
  }

  std::string dir;
  std::ostringstream out, err;
  TestOutput* output = nullptr;
  std::vector<std::string> asked;
  int64_t frames = 0;
  // The window state the launcher offered to the latest window run, or empty if it had none.
  std::optional<launcher::WindowState> remembered_;
};

std::string WriteScript(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before a
  // run reads it. An earlier script at the same path is replaced.
  std::ofstream(path) << text;
  return path;
}

// The back key on the main menu offers to leave; a script answers.
TEST_F(DesktopRunTest, TheQuitQuestionAnsweredByAScript) {
  struct Case {
    const char* what;
    const char* script;
    int64_t framesPumped;  // the run's frames that reached the window's input
  };
  // Script lines act before the frame's input is pumped, so leaving at frame 90 gives a count of
  // 89 and leaving at 100 gives 99. Runs that stay reach the limit of 150.
  const Case cases[] = {
      {"yes leaves before the frame is stepped", "90 back\n90 answer yes\n", 89},
      {"an answer may come first", "85 answer yes\n90 back\n", 89},
      {"yes a few frames later", "90 back\n95 answer yes\n", 94},
      {"no stays", "90 back\n91 answer no\n", 150},
      {"unanswered, the run goes on", "90 back\n", 150},
      {"no, then yes to the second question", "90 back\n90 answer no\n100 back\n100 answer yes\n", 99},
  };
  for (const Case& c : cases) {
    // Each case begins without progress, so a profile from the case before cannot satisfy the
    // check at the end.
    fs::remove_all(dir + "/data");
    LaunchOptions options;
    options.frames = 150;
    options.fakeClock = 1000;
    options.scriptPath = WriteScript(dir + "/quit.txt", c.script);
    // The progress on disk goes away before the end: only the save on
    // leaving can bring it back.
    EXPECT_EQ(Run(options, false,
                  [&](int64_t frame) {
                    // Frame 80 comes before the earliest script line, at 85, so the file is gone
                    // before any answer is given.
                    if (frame == 80) fs::remove(dir + "/data/user.dat");
                  }),
              0)
        << c.what << ": " << err.str();
    EXPECT_EQ(frames, c.framesPumped) << c.what;
    EXPECT_TRUE(asked.empty()) << c.what << ": a scripted run never shows a dialog";
    // file_size() throws for a missing file, so absence is turned into 0 and fails the comparison
    // with its message.
    EXPECT_EQ(fs::exists(dir + "/data/user.dat") ? fs::file_size(dir + "/data/user.dat") : 0, kProfileBytes)
        << c.what << ": the game saves as it leaves";
  }
}

// Without a script the window asks in a dialog; closing the window leaves
// at once.
TEST_F(DesktopRunTest, AWindowRunAsksTheDialogAndLeavesWhenClosed) {
  LaunchOptions options;
  options.fakeClock = 1000;
  options.frames = 300;
  // Makes a hook that releases Escape at the given frames. The hook holds the initializer_list,
  // which does not own its numbers, so it must be used within the full expression that created it,
  // as in both calls below.
  auto escapeAt = [](std::initializer_list<int64_t> at) {
    return [at](int64_t frame) {
      for (int64_t f : at) {
        if (frame == f) PushKey(SDL_KEYUP, SDLK_ESCAPE);
      }
    };
  };
  EXPECT_EQ(Run(options, true, escapeAt({90, 100}), {false, true}), 0) << err.str();
  EXPECT_EQ(asked, (std::vector<std::string>{"Leave Pocket Order?", "Leave Pocket Order?"}));
  // The key is pushed by the hook of frame 100 and read by the same frame's pump, so this frame is
  // counted, unlike one that a script ends.
  EXPECT_EQ(frames, 100) << "no stays; yes leaves after the second question";

  // No answers are given, so the question comes back without a value and the run lasts its full
  // 300 frames.
  EXPECT_EQ(Run(options, true, escapeAt({90})), 0);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(frames, 300) << "a dialog that cannot be shown keeps the game: " << err.str();
  EXPECT_NE(err.str().find("cannot ask whether to leave"), std::string::npos) << err.str();

  // Start without progress again: the file found at the end can then come only from the save on
  // leaving, as the one made earlier in this run is deleted at frame 80.
  fs::remove_all(dir + "/data");
  EXPECT_EQ(Run(options, true,
                [&](int64_t frame) {
                  if (frame == 80) fs::remove(dir + "/data/user.dat");
                  if (frame == 90) PushQuit();
                }),
            0);
  EXPECT_TRUE(asked.empty()) << "closing the window asks nothing";
  EXPECT_EQ(frames, 90);
  EXPECT_TRUE(fs::exists(dir + "/data/user.dat")) << "saved before leaving";
}

// A timed level does not count the seconds the window spends away.
TEST_F(DesktopRunTest, FocusAwayStopsATimedLevelsClock) {
  LaunchOptions options;
  options.fakeClock = 1000;
  options.level = 2;  // level 3: against the clock
  options.frames = 600;
  // The frame at which the level was first ready, or -1 before that. Later steps are counted from
  // it, because loading and menus take a number of frames the test does not fix.
  int64_t ready = -1;
  float atLoss = 0.f;
  std::vector<float> away;
  float back = 0.f;
  // Despite the name, this stays true as long as the director is not animating in any sampled
  // frame.
  bool animatingAway = true;
  EXPECT_EQ(Run(options, true,
                [&](int64_t frame) {
                  if (ready < 0 && CueReady()) {
                    ready = frame;
                    ASSERT_TRUE(IsTimeMode(World()->m_eGameMode));
                    // Read before this frame is stepped. The focus loss is pumped in the same
                    // frame, so not even this frame may take time off the clock.
                    atLoss = World()->m_fTimeLeft;
                    PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
                  } else if (ready > 0 && frame > ready && frame <= ready + 120) {
                    // Samples frames ready+1 to ready+120, which makes the 120 values checked
                    // below.
                    away.push_back(World()->m_fTimeLeft);
                    animatingAway = animatingAway && !eng::Director::Instance().IsAnimating();
                    // Pushed after the last sample, so the frame ready+120 already runs with the
                    // focus back.
                    if (frame == ready + 120) PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
                  } else if (ready > 0 && frame == ready + 180) {
                    back = World()->m_fTimeLeft;
                  }
                }),
            0)
      << err.str();
  ASSERT_GT(ready, 0) << "the level never started";
  // Without this check the loop over the samples could pass with nothing in it.
  ASSERT_EQ(away.size(), 120u);
  EXPECT_TRUE(animatingAway) << "the frame loop stops while away";
  // Exact equality is intended: a stopped clock is not written, so no rounding can creep in.
  for (float t : away) EXPECT_EQ(t, atLoss) << "the clock moved while the window was away";
  // Back at frame ready+120: frames ready+120 .. ready+179 ran, one second.
  EXPECT_NEAR(back, atLoss - 1.f, 1e-3f);
}

// The wheel and the arrow keys turn the aim by the step of a small drag on
// the fine wheel; P presses pause, and nothing turns while paused.
TEST_F(DesktopRunTest, WheelAndArrowsTurnLikeADragAndPPauses) {
  struct Step {
    const char* what;
    std::function<void()> act;
    // Negative means a drag down the wheel. Each step is judged against the measured 6 px drag,
    // not against an angle of its own.
    double drags;  // the turn, in small drags up the wheel
  };
  // 320 - 50 is 270 in the scene, which WindowY() turns into window row 370.
  const float wheelY = 640.f / 2.f - 50.f;  // the fine wheel's centre, scene y
  // One step is done per frame: step i acts at frame ready+i, and its effect is read at ready+i+1.
  // The order matters, since the three drag steps form one gesture and the pause lasts from the
  // first P to the second.
  const std::vector<Step> steps = {
      {"drag the wheel down", [&] { PushMouse(SDL_MOUSEBUTTONDOWN, 930, WindowY(wheelY)); }, 0},
      {"6 px up", [&] { PushMouse(SDL_MOUSEMOTION, 930, WindowY(wheelY) - 6); }, 1},
      {"lift", [&] { PushMouse(SDL_MOUSEBUTTONUP, 930, WindowY(wheelY) - 6); }, 0},
      {"a wheel notch up", [] { PushWheel(1); }, 1},
      {"a notch down", [] { PushWheel(-1); }, -1},
      {"three notches up", [] { PushWheel(3); }, 3},
      {"right arrow", [] { PushKey(SDL_KEYDOWN, SDLK_RIGHT); }, 1},
      {"left arrow", [] { PushKey(SDL_KEYDOWN, SDLK_LEFT); }, -1},
      {"P pauses", [] { PushKey(SDL_KEYDOWN, SDLK_p); }, 0},
      {"the wheel while paused", [] { PushWheel(2); }, 0},
      {"an arrow while paused", [] { PushKey(SDL_KEYDOWN, SDLK_RIGHT); }, 0},
      {"P continues", [] { PushKey(SDL_KEYDOWN, SDLK_p); }, 0},
      {"a notch after", [] { PushWheel(1); }, 1},
  };
  LaunchOptions options;
  options.fakeClock = 1000;
  options.level = 0;
  options.frames = 400;
  int64_t ready = -1;
  std::vector<double> turns;  // degrees, counter-clockwise positive
  std::vector<bool> paused;
  std::vector<float> ridges;
  double last = 0.0;
  EXPECT_EQ(Run(options, true,
                [&](int64_t frame) {
                  if (ready < 0 && CueReady()) ready = frame;
                  if (ready < 0) return;
                  // Cannot wrap below zero, because the line above leaves while the level is not
                  // ready.
                  const size_t i = static_cast<size_t>(frame - ready);
                  // Measure the step before, then act. With 13 steps, frame ready+13 measures the
                  // last one and starts nothing new.
                  if (i > 0 && i <= steps.size()) {
                    turns.push_back(AimDegrees() - last);
                    paused.push_back(World()->m_pPauseLayer->IsVisible());
                    ridges.push_back(World()->m_pTuneWheel->GetPosition().y);
                  }
                  if (i < steps.size()) {
                    // Taken just before acting, so each turn holds the effect of a single step.
                    last = AimDegrees();
                    steps[i].act();
                  }
                }),
            0)
      << err.str();
  ASSERT_GT(ready, 0) << "the level never started";
  ASSERT_EQ(turns.size(), steps.size());
  // The result of "6 px up", the unit for the other steps. Three notches, for example, must give
  // about -0.06 degree.
  const double drag = turns[1];
  EXPECT_NEAR(drag, -0.02, 1e-3) << "a small drag up turns 0.02 degree clockwise";
  for (size_t i = 0; i < steps.size(); ++i) {
    // The tolerance is one hundredth of the small drag, tight enough to tell no turn from one
    // unit.
    EXPECT_NEAR(turns[i], steps[i].drags * drag, 2e-4) << steps[i].what;
  }
  // Entries 8 to 10 are the states after the first P, the wheel and the arrow; entry 11 is the
  // state after the second P.
  EXPECT_TRUE(paused[8] && paused[9] && paused[10]) << "P shows the pause panel";
  EXPECT_FALSE(paused[11]) << "P again continues";
  EXPECT_NE(ridges[3], ridges[2]) << "a notch turns the wheel's picture too";
}

// The size and the fullscreen choice survive the run, in a file of their
// own beside the profile.
TEST_F(DesktopRunTest, TheWindowRemembersFullscreen) {
  LaunchOptions options;
  options.fakeClock = 1000;
  options.frames = 100;
  EXPECT_EQ(Run(options, true,
                [](int64_t frame) {
                  if (frame == 30) PushKey(SDL_KEYDOWN, SDLK_F11);
                  // Leaves while still fullscreen, so fullscreen is the choice that gets saved.
                  if (frame == 40) PushQuit();
                }),
            0);
  EXPECT_FALSE(remembered_) << "a first run has nothing to remember";
  launcher::WindowState state;
  ASSERT_TRUE(launcher::LoadWindowState(dir + "/data", state)) << ReadText(dir + "/data/window.txt");
  EXPECT_TRUE(state.fullscreen);
  // The saved size is that of the window and not of the fullscreen picture, so there is something
  // to go back to.
  EXPECT_EQ(state.width, 960);
  EXPECT_EQ(state.height, 640);
  EXPECT_EQ(fs::file_size(dir + "/data/user.dat"), kProfileBytes) << "the profile stays as it was made";

  // The next run opens fullscreen, its scene at the desktop's size.
  eng::Size view;
  EXPECT_EQ(Run(options, true, [&](int64_t frame) {
              if (frame == 5) view = eng::Director::Instance().GetViewSize();
            }),
            0);
  ASSERT_TRUE(remembered_);
  EXPECT_TRUE(remembered_->fullscreen);
  // Opening in fullscreen sizes the scene to the desktop. Switching during a run is different:
  // there the scene keeps its size and is letterboxed.
  EXPECT_EQ(view, eng::Size(1024.f, 768.f)) << "the dummy driver's desktop";
}

// A recorded window session replays, headless, to the same scene; the
// replay keeps to a folder of its own.
TEST_F(DesktopRunTest, ARecordedSessionReplaysToTheSameScene) {
  const std::string recording = dir + "/session.txt";
  // No fake clock is set. The recording notes the clock and the seed, and the replay takes them
  // from there.
  LaunchOptions options;
  options.level = 0;
  options.frames = 500;
  options.recordPath = recording;
  // Dumps the scene at frame 480, near the end of the 500 frames. The replay dumps at the same
  // frame for the comparison.
  options.captures.push_back({launcher::Capture::Kind::Dump, dir + "/played.txt", 480});
  int64_t ready = -1;
  bool struck = false;
  // 320 - 46 is 274 in the scene, so window row 366. The pull below goes down from there to row
  // 516.
  const float barY = 640.f / 2.f - 46.f;  // the power bar's centre, scene y
  EXPECT_EQ(Run(options, true,
                [&](int64_t frame) {
                  if (ready < 0 && CueReady()) ready = frame;
                  if (ready < 0) return;
                  // The input covers the kinds a recording must hold: a drag, the wheel, a key, a
                  // trip to the background and a pull on the power bar.
                  switch (frame - ready) {
                    case 0: PushMouse(SDL_MOUSEBUTTONDOWN, 600, 200); break;
                    case 1: PushMouse(SDL_MOUSEMOTION, 640, 230); break;
                    case 2: PushMouse(SDL_MOUSEBUTTONUP, 640, 230); break;
                    case 3: PushWheel(2); break;
                    case 4: PushKey(SDL_KEYDOWN, SDLK_LEFT); break;
                    case 5: PushFocus(SDL_WINDOWEVENT_FOCUS_LOST); break;
                    case 30: PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED); break;
                    // The pull waits for the slider's glide back to its rest.
                    case 90:
                      PushMouse(SDL_MOUSEBUTTONDOWN, 25, WindowY(barY));
                      break;
                    case 91: PushMouse(SDL_MOUSEMOTION, 25, WindowY(barY) + 150); break;
                    case 92: PushMouse(SDL_MOUSEBUTTONUP, 25, WindowY(barY) + 150); break;
                    // The cue disappears when the shot is made, two frames after the release.
                    case 94: struck = !World()->IsCueVisible(); break;
                    default: break;
                  }
                }),
            0)
      << err.str();
  ASSERT_GT(ready, 0);
  // The input must be over before the dump, or the comparison would miss the shot.
  ASSERT_LT(ready + 100, 480) << "the shot is under way at the dump";
  EXPECT_TRUE(struck) << "the pull made a shot";
  const std::string text = ReadText(recording);
  // Entries that begin with a space leave out the frame number, which depends on when the level
  // was ready. The quit at 501 closes the 500 recorded frames.
  for (const char* line : {"0 view 960 640", "0 clock ", "0 seed ", "0 level 0", "0 profile none", " wheel 2",
                           " key left", " background", " foreground", " down 0 25 ", "501 quit"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
  }
  const std::string progress = ReadText(dir + "/data/user.dat");

  // Level and frame count are not set here, because the recording carries both.
  LaunchOptions replay;
  replay.scriptPath = recording;
  replay.dataDir = "";
  replay.captures.push_back({launcher::Capture::Kind::Dump, dir + "/replayed.txt", 480});
  // Called directly and not through Run(), which would point the replay at the player's data
  // folder.
  EXPECT_EQ(launcher::RunLauncher(
                [&] {
                  LaunchOptions o = replay;
                  o.headless = true;
                  return o;
                }(),
                launcher::CreateApplication, out, err),
            0)
      << err.str();
  const std::string played = ReadText(dir + "/played.txt"), replayed = ReadText(dir + "/replayed.txt");
  // Two missing dumps would both read as empty and compare equal.
  EXPECT_FALSE(played.empty());
  EXPECT_EQ(played, replayed) << "the replay drifted from the session";
  EXPECT_EQ(ReadText(dir + "/data/user.dat"), progress) << "a replay leaves the player's folder alone";

  // A folder that holds other progress is not replaced by a replay.
  replay.dataDir = dir + "/data";
  replay.headless = true;
  // Run() is not used here, so the text of the previous launch has to be cleared by hand.
  err.str("");
  // Status 2 is the refusal. The profile must still hold the same bytes afterwards.
  EXPECT_EQ(launcher::RunLauncher(replay, launcher::CreateApplication, out, err), 2);
  EXPECT_NE(err.str().find("already holds other progress"), std::string::npos) << err.str();
  EXPECT_EQ(ReadText(dir + "/data/user.dat"), progress);
}

}  // namespace
