#pragma once
// Runs the engine without a window: tests, tools and the launcher's
// --headless drive the game through it.
//
// The runner takes over the director: it resets it, gives it a plain view of
// the given size and a frame interval of 1/60 s, and resets it again when it
// is destroyed. Each frame steps the director by exactly 1/60 s (so a
// scripted run is the same every time) and, when a renderer is set, draws
// the running scene into it. While the frame loop is stopped (the app is in
// the background) frames pass without stepping or drawing.
//
// Input is injected at scene coordinates (origin bottom-left, y up) and is
// delivered at once, before the next frame's step, as a host would.

#include <cstdint>

#include "engine/base/math.h"
#include "engine/scene/node.h"

namespace eng {

class Application;
class Director;
class Renderer;

class HeadlessRunner {
 public:
  static constexpr float kFrameDelta = 1.f / 60.f;

  explicit HeadlessRunner(Size viewSize = {960.f, 640.f});
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // InitGLContextAttrs, then ApplicationDidFinishLaunching. Not owned.
  bool Launch(Application& app);
  // Optional; drawn into after every step. Not owned.
  void SetRenderer(Renderer* renderer) { m_renderer = renderer; }
  Renderer* GetRenderer() const { return m_renderer; }

  // Runs `count` frames.
  void StepFrames(int count = 1);
  // Frames run by this runner (also those spent in the background).
  uint64_t GetFrame() const { return m_frame; }

  void TouchDown(int id, Vec2 scenePoint);
  void TouchMove(int id, Vec2 scenePoint);
  void TouchUp(int id, Vec2 scenePoint);
  void TouchCancel(int id, Vec2 scenePoint);
  // Down, one frame, up at the same point.
  void Tap(Vec2 scenePoint, int id = 0);
  void KeyReleased(KeyCode key);
  void Back() { KeyReleased(KeyCode::Back); }
  // The application's background/foreground calls (no-op without Launch).
  void EnterBackground();
  void EnterForeground();

  Director& GetDirector();

 private:
  Application* m_app = nullptr;
  Renderer* m_renderer = nullptr;
  uint64_t m_frame = 0;
};

}  // namespace eng
