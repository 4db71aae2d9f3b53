/*
 * Passes window events straight to the director, or to the application for background and
 * foreground when there is one. Each touch travels as its own one-element list, so two fingers
 * moving together arrive as two calls to the director.
 */
#include "engine/backends/sdl/host_events.h"

#include "engine/core/director.h"
#include "engine/platform/application.h"

namespace eng {

void DirectorHostEvents::OnTouch(TouchPhase phase, int id, Vec2 viewPoint) {
  Director::Instance().HandleViewTouches(phase, {TouchPoint{id, viewPoint}});
}

void DirectorHostEvents::OnBack() { Director::Instance().HandleKeyReleased(KeyCode::Back); }

void DirectorHostEvents::OnBackground() {
  if (Application* app = Application::Instance()) {
    app->ApplicationDidEnterBackground();
  } else {
    Director::Instance().StopAnimation();
  }
}

void DirectorHostEvents::OnForeground() {
  if (Application* app = Application::Instance()) {
    app->ApplicationWillEnterForeground();
  } else {
    Director::Instance().StartAnimation();
  }
}

void DirectorHostEvents::OnQuit() { Director::Instance().End(); }

}  // namespace eng
