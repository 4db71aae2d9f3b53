#pragma once
// The browser's frame loop around the engine.
//
// The browser calls Tick once per display refresh (requestAnimationFrame).
// The game steps in fixed 1/60 s frames whatever the refresh rate: a tick
// runs as many steps as time has passed (at most four; a page that fell
// further behind, or comes back from a hidden tab, does not rush to catch
// up) and draws once when it stepped. No tick runs while the tab is hidden.
//
// Input is handed to the director as the browser reports it, inside the
// browser's own event handler, through an SDL event watch: a tap that opens
// a link is then the gesture the browser wants for a new tab, and the first
// tap is the one that lets sound start. Touches and the left mouse button
// are touches of the game (SdlWindowHost's rules); Escape is the back key;
// a hidden tab is the background and a shown one the foreground (focus is
// not: clicking the address bar does not pause the game).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/host_events.h"
#include "engine/base/math.h"

union SDL_Event;

namespace eng {
class Application;
class SdlWindowHost;
}  // namespace eng

// Durations of the last frames, in milliseconds.
struct CFrameTimes {
  std::vector<float> samples;
  size_t next = 0;
  void Add(float ms);
  void Clear();
  // The q-quantile (0..1) of the samples; 0 when there are none.
  float Quantile(float q) const;
};

class CWebLoop {
 public:
  struct Options {
    eng::Size viewSize{960.f, 640.f};    // the scene, in its pixels
    eng::Size windowSize{960.f, 640.f};  // the canvas, in CSS pixels
  };

  CWebLoop();
  ~CWebLoop();
  CWebLoop(const CWebLoop&) = delete;
  CWebLoop& operator=(const CWebLoop&) = delete;

  // Opens the canvas's renderer and sets the director up for the view.
  // False (one log line) when the canvas cannot be drawn on.
  bool Open(const Options& options);
  // Launches `app` (not owned; it must outlive the loop) and hands the
  // frames to the browser. Returns to the browser, which then runs them.
  bool Run(eng::Application& app);

  uint64_t GetFramesDrawn() const { return m_nFramesDrawn; }
  uint64_t GetSteps() const { return m_nSteps; }
  // performance.now() (milliseconds since the navigation began) at the end
  // of the first drawn frame that showed the main menu; negative until then.
  double GetFirstMenuFrameMs() const { return m_fFirstMenuFrameMs; }
  // Work of a drawing tick (steps, drawing, handing the frame over) and the
  // time between ticks.
  const CFrameTimes& GetTickTimes() const { return m_tickTimes; }
  const CFrameTimes& GetTickIntervals() const { return m_tickIntervals; }
  void ClearFrameTimes();

 private:
  static void TickThunk(void* self);
  static int EventWatchThunk(void* self, SDL_Event* event);
  void Tick();
  void OnEvent(const SDL_Event& event);

  std::unique_ptr<eng::SdlWindowHost> m_pWindow;
  eng::DirectorHostEvents m_events;
  eng::Application* m_pApp = nullptr;
  double m_fLastTickMs = -1.0;
  double m_fBacklogMs = 0.0;
  uint64_t m_nFramesDrawn = 0;
  uint64_t m_nSteps = 0;
  double m_fFirstMenuFrameMs = -1.0;
  CFrameTimes m_tickTimes;
  CFrameTimes m_tickIntervals;
};
