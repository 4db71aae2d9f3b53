#pragma once
// The director: one per process; runs one scene and owns the scheduler, the
// action manager and the event dispatcher.
//
// A frame, as the host drives it: input (Handle...), Step(dt), DrawScene.
// Step runs the scheduler, then the actions, then drains the autorelease
// pool; while paused only the pool is drained, and drawing goes on. Stopping
// the animation (the app went to the background) tells the host to stop
// calling Step and DrawScene until StartAnimation.
//
// Coordinates: the view size is in pixels; scene space has its origin at the
// bottom-left with y up, view space at the top-left with y down.
//
// Everything here runs on the engine's thread.

#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/node.h"

namespace eng {

class ActionManager;
class Renderer;
class Scene;
class Scheduler;
class View;

class Director {
 public:
  static Director& Instance();

  // Ends the running scene, forgets every scheduled callback, action and
  // touch, drains the autorelease pool and restores the defaults (960x640,
  // 1/60 s, not paused, animating, frame 0). Tests call it to start clean.
  void Reset();

  // --- view ------------------------------------------------------------
  Size GetViewSize() const { return m_viewSize; }
  void SetViewSize(Size size);
  // The whole view is visible: the same size, origin (0, 0).
  Size GetVisibleSize() const { return m_viewSize; }
  Vec2 GetVisibleOrigin() const { return {}; }
  // Retained. A view with a frame size sets the view size; one without gets
  // the current view size.
  void SetView(View* view);
  View* GetView() const { return m_view; }
  Vec2 ConvertToScene(Vec2 viewPoint) const { return ViewToScene(viewPoint, m_viewSize); }
  Vec2 ConvertToView(Vec2 scenePoint) const { return SceneToView(scenePoint, m_viewSize); }

  // --- time ------------------------------------------------------------
  // Seconds per frame the host aims for (default 1/60).
  void SetAnimationInterval(double seconds);
  double GetAnimationInterval() const { return m_animationInterval; }
  // One frame: scheduler, then actions (both skipped while paused), then the
  // autorelease pool. `dt` in seconds.
  void Step(float dt);
  // Steps taken since start or Reset.
  uint64_t GetTotalFrames() const { return m_frames; }
  // True while Step runs (the frame's updates and actions).
  bool IsStepping() const { return m_stepping; }
  void Pause();
  void Resume();
  bool IsPaused() const { return m_paused; }
  // The frame loop: the host stops stepping and drawing while stopped.
  void StopAnimation() { m_animating = false; }
  void StartAnimation() { m_animating = true; }
  bool IsAnimating() const { return m_animating; }
  // Asks the host to end the program after the current frame.
  void End() { m_endRequested = true; }
  bool IsEndRequested() const { return m_endRequested; }

  // --- scene -----------------------------------------------------------
  // The first scene. The director retains it and enters it at once.
  void RunWithScene(Scene* scene);
  // Exits the running scene at once (it is freed with the frame's pool
  // unless someone else holds it) and enters the new one.
  void ReplaceScene(Scene* scene);
  Scene* GetRunningScene() const { return m_runningScene; }
  // Visits the running scene in painter's order. The renderer's frame
  // begin/end is the caller's.
  void DrawScene(Renderer& renderer);

  // --- input -----------------------------------------------------------
  // Scene coordinates.
  void HandleTouches(TouchPhase phase, const std::vector<TouchPoint>& scenePoints);
  // View coordinates (origin top-left), converted with the view size.
  void HandleViewTouches(TouchPhase phase, const std::vector<TouchPoint>& viewPoints);
  void HandleTouchesBegan(const std::vector<TouchPoint>& p) { HandleTouches(TouchPhase::Began, p); }
  void HandleTouchesMoved(const std::vector<TouchPoint>& p) { HandleTouches(TouchPhase::Moved, p); }
  void HandleTouchesEnded(const std::vector<TouchPoint>& p) { HandleTouches(TouchPhase::Ended, p); }
  void HandleTouchesCancelled(const std::vector<TouchPoint>& p) { HandleTouches(TouchPhase::Cancelled, p); }
  void HandleKeyReleased(KeyCode key);

  Scheduler& GetScheduler() { return *m_scheduler; }
  ActionManager& GetActionManager() { return *m_actionManager; }
  EventDispatcher& GetEventDispatcher() { return m_dispatcher; }

  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

 private:
  Director();
  ~Director() = delete;  // lives for the whole process

  Scheduler* m_scheduler;
  ActionManager* m_actionManager;
  EventDispatcher m_dispatcher;
  Scene* m_runningScene = nullptr;  // retained
  View* m_view = nullptr;           // retained
  Size m_viewSize{960.f, 640.f};
  double m_animationInterval = 1.0 / 60.0;
  uint64_t m_frames = 0;
  bool m_paused = false;
  bool m_animating = true;
  bool m_endRequested = false;
  bool m_stepping = false;
};

}  // namespace eng
