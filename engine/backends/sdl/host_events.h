#pragma once
// What a desktop window reports to whoever runs the game, already in the
// engine's terms: touches in view coordinates (pixels of the view, origin
// top-left), the back key, losing and regaining the screen, and closing;
// and what only a desktop has: the mouse wheel, a few keys, and changes of
// the window itself (resized, fullscreen on or off).

#include "engine/base/math.h"
#include "engine/input/event_dispatcher.h"

namespace eng {

// Keys of a desktop keyboard that mean something to a game beyond the back
// key. Arrows repeat while held; P does not.
enum class HostKey { Left, Right, P };

class HostEvents {
 public:
  virtual ~HostEvents() = default;
  virtual void OnTouch(TouchPhase phase, int id, Vec2 viewPoint) = 0;
  virtual void OnBack() = 0;
  virtual void OnBackground() = 0;
  virtual void OnForeground() = 0;
  virtual void OnQuit() = 0;
  // Whole notches of the mouse wheel, positive away from the player (up).
  virtual void OnWheel(int /*notches*/) {}
  virtual void OnKey(HostKey /*key*/) {}
  // The window went fullscreen or back, or was resized; the picture has
  // already been fitted to it.
  virtual void OnWindowChanged() {}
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
