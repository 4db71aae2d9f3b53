// The desktop window on SDL's dummy video driver (no display needed): the
// letterbox through resizes and fullscreen, the fullscreen keys, the wheel,
// the keys and focus.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "engine/backends/sdl/host_events.h"
#include "engine/backends/sdl/sdl_window_host.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace {

// Keeps what the host reports so that tests can compare it. Touches keep their position and drop
// phase and finger.
struct Recorded : eng::HostEvents {
  void OnTouch(eng::TouchPhase, int, eng::Vec2 p) override { touches.push_back(p); }
  void OnBack() override { ++backs; }
  void OnBackground() override { log += "B"; }
  void OnForeground() override { log += "F"; }
  void OnQuit() override { ++quits; }
  void OnWheel(int notches) override { wheel.push_back(notches); }
  void OnKey(eng::HostKey key) override { keys.push_back(key); }
  void OnWindowChanged() override { ++changes; }
  std::vector<eng::Vec2> touches;
  std::vector<int> wheel;
  std::vector<eng::HostKey> keys;
  // One letter for each trip, B for background and F for foreground, so the order is kept along
  // with the number.
  std::string log;
  int backs = 0, quits = 0, changes = 0;
};

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    eng::SdlWindowHost::Options options;
    options.vsync = false;
    host = eng::SdlWindowHost::Create(options);
    // Stops the test here, as the helpers below use the host without checking it.
    ASSERT_TRUE(host) << "no window on the dummy driver";
  }
  // Closes the window while the recorder it reports to is still alive.
  void TearDown() override { host.reset(); }

  // Builds an event for HandleEvent(), which the tests call directly without SDL's queue. A
  // nonzero `repeat` marks the auto-repeat of a held key.
  SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = 0, Uint8 repeat = 0) const {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(host->GetWindow());
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
  }
  SDL_Event Window(Uint8 what, int a = 0, int b = 0) const {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(host->GetWindow());
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
  }
  // Lets SDL's own handlers (the renderer's letterbox) see what happened.
  void Pump() { host->PumpEvents(events); }

  // Draws the whole scene area white on black and reads the window back:
  // the white box is where the picture lands.
  SDL_Rect WhiteBox() {
    eng::Renderer& r = host->GetRenderer();
    r.BeginFrame(eng::Color4B(0, 0, 0, 255));
    eng::Size design = host->GetDesignSize();
    eng::QuadDraw quad;
    // The quad has the scene's size, so the renderer's scaling and offset alone decide where it
    // lands in the window.
    quad.local = eng::Rect(0.f, 0.f, design.width, design.height);
    quad.color = eng::Color4B(255, 255, 255, 255);
    r.DrawQuad(quad);
    r.EndFrame();
    eng::Image image;
    EXPECT_TRUE(host->ReadPixels(image));
    // The bounds start inside out, so the first bright pixel sets all four. A picture without one
    // leaves a negative width and height, which fails the checks.
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // Four bytes per pixel, of which the first is tested. The threshold passes over dim pixels
        // at a blended edge.
        if (image.pixels[(static_cast<size_t>(y) * image.width + x) * 4] > 128) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
      }
    }
    // Both ends are included, hence the + 1: columns 200 to 799 are 600 wide.
    return SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
  }

  std::unique_ptr<eng::SdlWindowHost> host;
  Recorded events;
};

TEST_F(WindowHostTest, ThePictureStaysLetterboxedThroughResizesAndFullscreen) {
  // The dummy desktop is 1024x768.
  struct Step {
    const char* what;
    int width, height;  // 0: toggle fullscreen instead
    SDL_Rect picture;   // window pixels
    bool fullscreen;
  };
  // The scene is scaled by the smaller ratio and centred. For 1000x400 that is 400 / 640 = 0.625,
  // so 600x400 with 200 px on either side. For 1024x768 it is 1024 / 960, so about 683 high with
  // 43 px above. The steps build on each other: leaving fullscreen must return to the 600x700 of
  // the step before.
  const Step steps[] = {
      {"as opened", 960, 640, {0, 0, 960, 640}, false},
      {"wide", 1000, 400, {200, 0, 600, 400}, false},
      {"tall", 600, 700, {0, 150, 600, 400}, false},
      {"fullscreen", 0, 0, {0, 43, 1024, 683}, true},
      {"back from fullscreen", 0, 0, {0, 150, 600, 400}, false},
  };
  for (const Step& step : steps) {
    // The 960 step checks the window as it was opened, so it does not resize.
    if (step.width > 0 && step.width != 960) {
      host->Resize(eng::Size(static_cast<float>(step.width), static_cast<float>(step.height)));
    } else if (step.width == 0) {
      ASSERT_TRUE(host->SetFullscreen(!host->IsFullscreen())) << step.what;
    }
    // Needed before drawing: the renderer takes on the new size while SDL's events are handled.
    Pump();
    EXPECT_EQ(host->IsFullscreen(), step.fullscreen) << step.what;
    SDL_Rect box = WhiteBox();
    EXPECT_NEAR(box.x, step.picture.x, 1) << step.what;
    EXPECT_NEAR(box.y, step.picture.y, 1) << step.what;
    EXPECT_NEAR(box.w, step.picture.w, 1) << step.what;
    EXPECT_NEAR(box.h, step.picture.h, 1) << step.what;
    // The area the host reports must agree with the one that was drawn, as clicks are mapped
    // through it.
    eng::Rect letterbox = host->GetLetterbox();
    EXPECT_NEAR(letterbox.MinX(), step.picture.x, 1) << step.what;
    EXPECT_NEAR(letterbox.size.width, step.picture.w, 1) << step.what;
    // A click on the picture's top-left corner is the view's origin.
    eng::Vec2 view = host->WindowToView(eng::Vec2(box.x + 0.f, box.y + 0.f));
    EXPECT_NEAR(view.x, 0.f, 2.f) << step.what;
    EXPECT_NEAR(view.y, 0.f, 2.f) << step.what;
  }
  EXPECT_EQ(host->GetWindowedSize(), eng::Size(600.f, 700.f)) << "what the next run opens with";
  EXPECT_EQ(host->GetDesignSize(), eng::Size(960.f, 640.f)) << "the scene keeps its size";
}

TEST_F(WindowHostTest, F11AndAltEnterSwitchFullscreen) {
  struct Case {
    const char* what;
    SDL_Keycode key;
    Uint16 mod;
    Uint8 repeat;
    bool toggles;
  };
  // The window's state carries over between cases: the four that toggle go in, out, in and out
  // again.
  const Case cases[] = {
      {"F11", SDLK_F11, 0, 0, true},
      {"F11 again", SDLK_F11, 0, 0, true},
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, 0, true},
      {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, 0, true},
      {"Enter alone", SDLK_RETURN, 0, 0, false},
      {"a held F11 repeating", SDLK_F11, 0, 1, false},
  };
  for (const Case& c : cases) {
    // Both values are taken before the event, so each case is judged by its own change and must
    // cause one notification or none.
    const bool before = host->IsFullscreen();
    const int changes = events.changes;
    host->HandleEvent(Key(SDL_KEYDOWN, c.key, c.mod, c.repeat), events);
    EXPECT_EQ(host->IsFullscreen(), c.toggles ? !before : before) << c.what;
    EXPECT_EQ(events.changes, changes + (c.toggles ? 1 : 0)) << c.what;
  }
  // Keys spent on fullscreen are not passed on to the game, and neither is Enter alone.
  EXPECT_TRUE(events.keys.empty());
}

TEST_F(WindowHostTest, WheelKeysAndFocusReachTheGame) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  host->HandleEvent(wheel, events);
  wheel.wheel.y = -1;
  host->HandleEvent(wheel, events);
  wheel.wheel.y = 1;
  // A flipped wheel reports its sign the other way round, so 1 must arrive as -1.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  host->HandleEvent(wheel, events);
  EXPECT_EQ(events.wheel, (std::vector<int>{2, -1, -1}));

  host->HandleEvent(Key(SDL_KEYDOWN, SDLK_LEFT), events);
  host->HandleEvent(Key(SDL_KEYDOWN, SDLK_RIGHT, 0, 1), events);  // arrows repeat while held
  host->HandleEvent(Key(SDL_KEYDOWN, SDLK_p), events);
  host->HandleEvent(Key(SDL_KEYDOWN, SDLK_p, 0, 1), events);  // P does not
  EXPECT_EQ(events.keys, (std::vector<eng::HostKey>{eng::HostKey::Left, eng::HostKey::Right, eng::HostKey::P}));

  // The back key counts on release.
  host->HandleEvent(Key(SDL_KEYUP, SDLK_ESCAPE), events);
  EXPECT_EQ(events.backs, 1);

  // Focus lost and minimised are one trip to the background.
  host->HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST), events);
  host->HandleEvent(Window(SDL_WINDOWEVENT_MINIMIZED), events);
  host->HandleEvent(Window(SDL_WINDOWEVENT_RESTORED), events);
  host->HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED), events);
  // Two events lead away and two lead back, but each pair is reported once.
  EXPECT_EQ(events.log, "BF");
  host->HandleEvent(Window(SDL_WINDOWEVENT_CLOSE), events);
  EXPECT_EQ(events.quits, 1);
}

}  // namespace
