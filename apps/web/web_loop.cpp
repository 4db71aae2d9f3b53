#include "web_loop.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>

#include "core/game_kernel.h"
#include "engine/backends/sdl/sdl_window_host.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/platform/application.h"
#include "engine/platform/view.h"
#include "engine/render/renderer.h"
#include "gui/gui_loading_layer.h"
#include "gui/gui_manager.h"
#include "gui/gui_menu.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr float kFrameSeconds = 1.f / 60.f;
constexpr int kMaxStepsPerTick = 4;
constexpr size_t kFrameTimeSamples = 600;
const eng::Color4B kClear(0, 0, 0, 255);

bool IsShown(const eng::Node* node) {
  for (; node; node = node->GetParent()) {
    if (!node->IsVisible()) return false;
  }
  return true;
}

// The main menu is up and the loading screen gone.
bool IsMainMenuShown() {
  CGuiManager* gui = g_pGameKernel ? g_pGameKernel->GetGuiManager() : nullptr;
  if (!gui || !gui->IsBuilt() || !gui->GetMenu()) return false;
  return IsShown(gui->GetMenu()) && !IsShown(gui->GetLoadingLayer());
}

}  // namespace

void CFrameTimes::Add(float ms) {
  if (samples.size() < kFrameTimeSamples) {
    samples.push_back(ms);
  } else {
    samples[next] = ms;
    next = (next + 1) % kFrameTimeSamples;
  }
}

void CFrameTimes::Clear() {
  samples.clear();
  next = 0;
}

float CFrameTimes::Quantile(float q) const {
  if (samples.empty()) return 0.f;
  std::vector<float> sorted = samples;
  size_t index = std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<float>(sorted.size())));
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
  return sorted[index];
}

CWebLoop::CWebLoop() = default;

CWebLoop::~CWebLoop() {
  if (m_pWindow) SDL_DelEventWatch(EventWatchThunk, this);
}

bool CWebLoop::Open(const Options& options) {
  // Keys only while the canvas has the focus, so that the page's own keys
  // (reload, zoom, tab) keep working.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  eng::SdlWindowHost::Options window;
  window.title = "Pocket Order";
  window.designSize = options.viewSize;
  window.windowSize = options.windowSize;
  window.resizable = true;
  window.highDpi = true;
  m_pWindow = eng::SdlWindowHost::Create(window);
  if (!m_pWindow) return false;
  // After the renderer's own watch, which has put pointer positions into
  // the scene's pixels by then.
  SDL_AddEventWatch(EventWatchThunk, this);

  eng::Director& director = eng::Director::Instance();
  director.Reset();
  director.SetViewSize(options.viewSize);
  director.SetAnimationInterval(1.0 / 60.0);
  director.SetView(eng::View::Create("Pocket Order", options.viewSize));
  return true;
}

bool CWebLoop::Run(eng::Application& app) {
  m_pApp = &app;
  app.InitGLContextAttrs();
  if (!app.ApplicationDidFinishLaunching()) return false;
  m_fBacklogMs = kFrameMs;  // the first tick draws
  // 0: at the display's refresh; 1: main() returns to the browser here.
  emscripten_set_main_loop_arg(TickThunk, this, 0, 1);
  return true;
}

void CWebLoop::ClearFrameTimes() {
  m_tickTimes.Clear();
  m_tickIntervals.Clear();
}

void CWebLoop::TickThunk(void* self) { static_cast<CWebLoop*>(self)->Tick(); }

int CWebLoop::EventWatchThunk(void* self, SDL_Event* event) {
  static_cast<CWebLoop*>(self)->OnEvent(*event);
  return 0;
}

void CWebLoop::OnEvent(const SDL_Event& seen) {
  SDL_Event event = seen;
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      // The window host knows minimised and restored; a tab is hidden and shown.
      case SDL_WINDOWEVENT_HIDDEN: event.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
      case SDL_WINDOWEVENT_SHOWN: event.window.event = SDL_WINDOWEVENT_RESTORED; break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_RESTORED: return;
      default: break;
    }
  }
  m_pWindow->HandleEvent(event, m_events);
}

void CWebLoop::Tick() {
  eng::Director& director = eng::Director::Instance();
  double start = emscripten_get_now();
  if (m_fLastTickMs >= 0.0) {
    double interval = start - m_fLastTickMs;
    m_tickIntervals.Add(static_cast<float>(interval));
    m_fBacklogMs += interval;
  }
  m_fLastTickMs = start;
  // Everything has been handled by the watch as it came.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (director.IsEndRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  if (!director.IsAnimating()) {
    m_fBacklogMs = 0.0;
    return;
  }
  // A frame due within a quarter frame counts as due, so that the jitter of
  // a 60 Hz display neither skips nor doubles frames.
  int steps = 0;
  while (m_fBacklogMs >= kFrameMs * 0.75 && steps < kMaxStepsPerTick) {
    director.Step(kFrameSeconds);
    m_fBacklogMs -= kFrameMs;
    ++steps;
  }
  if (m_fBacklogMs > kFrameMs) m_fBacklogMs = 0.0;
  if (steps == 0) return;
  m_nSteps += static_cast<uint64_t>(steps);

  eng::Renderer& renderer = m_pWindow->GetRenderer();
  renderer.BeginFrame(kClear);
  director.DrawScene(renderer);
  renderer.EndFrame();
  m_pWindow->Present();
  ++m_nFramesDrawn;
  double end = emscripten_get_now();
  m_tickTimes.Add(static_cast<float>(end - start));
  if (m_fFirstMenuFrameMs < 0.0 && IsMainMenuShown()) m_fFirstMenuFrameMs = end;
}
