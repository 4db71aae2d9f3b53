/*
 * Drives the engine by hand through the shared Director: construction resets it and installs a
 * headless view, Launch hands over the application, and StepFrames then advances time while touch
 * and key calls go straight to the director's handlers. The application and renderer are borrowed
 * pointers, so both must outlive the runner's use of them.
 */
#include "engine/runner/headless_runner.h"

#include "engine/core/director.h"
#include "engine/platform/application.h"
#include "engine/platform/view.h"

namespace eng {

HeadlessRunner::HeadlessRunner(Size viewSize) {
  Director& director = Director::Instance();
  director.Reset();
  director.SetViewSize(viewSize);
  director.SetAnimationInterval(1.0 / 60.0);
  director.SetView(View::Create("headless", viewSize));
}

HeadlessRunner::~HeadlessRunner() { Director::Instance().Reset(); }

Director& HeadlessRunner::GetDirector() { return Director::Instance(); }

bool HeadlessRunner::Launch(Application& app) {
  m_app = &app;
  app.InitGLContextAttrs();
  return app.ApplicationDidFinishLaunching();
}

void HeadlessRunner::StepFrames(int count) {
  Director& director = Director::Instance();
  for (int i = 0; i < count; ++i) {
    ++m_frame;
    // Asked again for each frame, after counting it, so a loop that stops during one step skips
    // the frames after it.
    if (!director.IsAnimating()) continue;
    director.Step(kFrameDelta);
    if (m_renderer) director.DrawScene(*m_renderer);
  }
}

void HeadlessRunner::TouchDown(int id, Vec2 p) { Director::Instance().HandleTouchesBegan({{id, p}}); }
void HeadlessRunner::TouchMove(int id, Vec2 p) { Director::Instance().HandleTouchesMoved({{id, p}}); }
void HeadlessRunner::TouchUp(int id, Vec2 p) { Director::Instance().HandleTouchesEnded({{id, p}}); }
void HeadlessRunner::TouchCancel(int id, Vec2 p) { Director::Instance().HandleTouchesCancelled({{id, p}}); }

void HeadlessRunner::Tap(Vec2 p, int id) {
  TouchDown(id, p);
  // The frame in between lets updates run while the touch is held; whatever the release changes
  // reaches updates only with the next frame stepped.
  StepFrames(1);
  TouchUp(id, p);
}

void HeadlessRunner::KeyReleased(KeyCode key) { Director::Instance().HandleKeyReleased(key); }

void HeadlessRunner::EnterBackground() {
  if (m_app) m_app->ApplicationDidEnterBackground();
}

void HeadlessRunner::EnterForeground() {
  if (m_app) m_app->ApplicationWillEnterForeground();
}

}  // namespace eng
