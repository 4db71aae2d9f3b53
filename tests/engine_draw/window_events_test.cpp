// The window's event translation, on SDL's offscreen video driver so that no
// display is needed.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine/backends/sdl/sdl_window_host.h"
#include "engine/render/renderer.h"

using namespace eng;

namespace {

// The callbacks become lines in one list, so a test checks their order, ids and positions in a
// single comparison.
class RecordingEvents : public HostEvents {
 public:
  void OnTouch(TouchPhase phase, int id, Vec2 p) override {
    // The phase's value is the index, so the names must stay in the order of the TouchPhase
    // values. Positions are cut to whole pixels.
    static const char* names[] = {"began", "moved", "ended", "cancelled"};
    log.push_back(std::string(names[static_cast<int>(phase)]) + " " + std::to_string(id) + " " +
                  std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
  }
  void OnBack() override { log.push_back("back"); }
  void OnBackground() override { log.push_back("background"); }
  void OnForeground() override { log.push_back("foreground"); }
  void OnQuit() override { log.push_back("quit"); }
  std::vector<std::string> log;
};

class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also skips the test body, so the tests can use host without checking it for
    // null.
    if (draw_test::kSdlVideoLeaksAreReported) GTEST_SKIP() << "SDL video under a leak checker";
    // SDL reads this hint when its video starts, so it has to be set before the host is created.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SdlWindowHost::Options options;
    options.forceSoftware = true;
    host = SdlWindowHost::Create(options);
    if (!host) GTEST_SKIP() << "SDL's offscreen video driver does not start here";
  }
  // Events go straight to the handler and not through SDL's queue, so nothing else can slip in
  // between them.
  void Send(SDL_Event event) { host->HandleEvent(event, events); }
  // Motion and button events keep their position in different members of the SDL_Event union, so
  // the type decides which one is filled. The zeroed event also has 0 as its mouse id, so it does
  // not look like one made from a finger.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window. In the 960x640 view, 0.5 and 0.25
  // become 480,160.
  static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.keysym.sym = key;
    return e;
  }

  std::unique_ptr<SdlWindowHost> host;
  RecordingEvents events;
};

TEST_F(WindowEventsTest, MouseIsTouchZeroWhileTheLeftButtonIsDown) {
  Send(Mouse(SDL_MOUSEMOTION, 5, 5));  // hovering: no touch
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  Send(Mouse(SDL_MOUSEMOTION, 15, 25));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));  // other buttons do nothing
  Send(Mouse(SDL_MOUSEBUTTONUP, 16, 26));
  Send(Mouse(SDL_MOUSEBUTTONUP, 16, 26));  // a second release is not a touch
  SDL_Event synthetic = Mouse(SDL_MOUSEBUTTONDOWN, 3, 3);
  synthetic.button.which = SDL_TOUCH_MOUSEID;  // made from a finger: the finger counts
  Send(synthetic);
  EXPECT_EQ(events.log, (std::vector<std::string>{"began 0 10,20", "moved 0 15,25", "ended 0 16,26"}));
}

TEST_F(WindowEventsTest, FingersAreTouchesOfTheirOwnInViewPixels) {
  Send(Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f));
  Send(Finger(SDL_FINGERDOWN, 2002, 0.1f, 0.1f));
  Send(Finger(SDL_FINGERMOTION, 1001, 0.5f, 0.5f));
  Send(Finger(SDL_FINGERUP, 1001, 0.5f, 0.5f));
  Send(Finger(SDL_FINGERMOTION, 1001, 0.6f, 0.5f));  // already up: dropped
  Send(Finger(SDL_FINGERDOWN, 3003, 1.f, 1.f));      // takes the free id again
  Send(Finger(SDL_FINGERUP, 2002, 0.1f, 0.1f));
  // Finger 1001 gets id 1 and 2002 gets id 2, as 0 belongs to the mouse. Once 1001 is up, 3003
  // takes id 1 while 2 is still held, so an id names a finger only from its began to its ended.
  EXPECT_EQ(events.log, (std::vector<std::string>{"began 1 480,160", "began 2 96,64", "moved 1 480,320",
                                                  "ended 1 480,320", "began 1 960,640", "ended 2 96,64"}));
}

TEST_F(WindowEventsTest, BackKeyFocusAndClose) {
  Send(Key(SDL_KEYDOWN, SDLK_ESCAPE));  // the back key acts on release
  Send(Key(SDL_KEYUP, SDLK_ESCAPE));
  Send(Key(SDL_KEYUP, SDLK_AC_BACK));
  Send(Key(SDL_KEYUP, SDLK_SPACE));
  // A touch has to be down when the focus goes, or there would be nothing to cancel.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 40, 50));
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Send(Window(SDL_WINDOWEVENT_MINIMIZED));  // already in the background
  Send(Mouse(SDL_MOUSEBUTTONUP, 40, 50));   // the drag was cancelled: no end
  Send(Window(SDL_WINDOWEVENT_RESTORED));
  Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));  // already in the foreground
  Send(Window(SDL_WINDOWEVENT_CLOSE));
  // The cancel comes before the background call and carries the touch's last position. Losing
  // focus and minimising together give one background, and the two returns give one foreground.
  EXPECT_EQ(events.log, (std::vector<std::string>{"back", "back", "began 0 40,50", "cancelled 0 40,50",
                                                  "background", "foreground", "quit"}));
}

TEST_F(WindowEventsTest, PumpDrainsTheQueue) {
  // Events left in the queue, such as those from opening the window, would otherwise be pumped too
  // and could add lines to the log.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_QUIT;
  // SDL returns 1 only when the event was really queued; 0 means it was filtered out and a
  // negative value is an error.
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  host->PumpEvents(events);
  EXPECT_EQ(events.log, (std::vector<std::string>{"quit"}));
  // This is the size with default options, and the one the finger positions above are scaled to.
  EXPECT_EQ(host->GetRenderer().GetOutputSize(), Size(960, 640));
}

}  // namespace
