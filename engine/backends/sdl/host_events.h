#pragma once
// What a desktop window reports to whoever runs the game, already in the
// engine's terms: touches in view coordinates (pixels of the view, origin
// top-left), the back key, losing and regaining the screen, and closing.

#include "engine/base/math.h"
#include "engine/input/event_dispatcher.h"

namespace eng {

class HostEvents {
 public:
  virtual ~HostEvents() = default;
  virtual void OnTouch(TouchPhase phase, int id, Vec2 viewPoint) = 0;
  virtual void OnBack() = 0;
  virtual void OnBackground() = 0;
  virtual void OnForeground() = 0;
  virtual void OnQuit() = 0;
};

// Feeds the director and the application directly: touches to
// HandleViewTouches, the back key as a key release, background and
// foreground to the application (the director's frame loop when there is
// none), quit to Director::End.
class DirectorHostEvents : public HostEvents {
 public:
  void OnTouch(TouchPhase phase, int id, Vec2 viewPoint) override;
  void OnBack() override;
  void OnBackground() override;
  void OnForeground() override;
  void OnQuit() override;
};

}  // namespace eng
