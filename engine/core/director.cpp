/*
 * Owns the running scene and drives the frame: Step advances the scheduler, then the actions, then
 * drains the autorelease pool, while DrawScene and the input handlers work on the scene that is
 * current when they are called. The director holds one reference each to the running scene and the
 * view, and gives it up when they are replaced or on Reset.
 */
#include "engine/core/director.h"

#include "engine/action/action_manager.h"
#include "engine/base/log.h"
#include "engine/core/scheduler.h"
#include "engine/platform/view.h"
#include "engine/scene/scene.h"

namespace eng {

Director& Director::Instance() {
  // Never destroyed: nodes may die during static destruction and still
  // unregister here.
  static Director* instance = new Director();
  return *instance;
}

Director::Director() : m_scheduler(new Scheduler()), m_actionManager(new ActionManager()) {}

void Director::Reset() {
  ENG_ASSERT(!m_stepping && "Reset from inside a frame");
  if (m_runningScene) {
    Scene* scene = m_runningScene;
    // Cleared before the exit calls, so code they run no longer finds this scene as the running
    // one.
    m_runningScene = nullptr;
    if (scene->IsRunning()) scene->OnExit();
    scene->Cleanup();
    scene->Release();
  }
  m_dispatcher.Reset();
  m_actionManager->RemoveAllActions();
  m_scheduler->UnscheduleAll();
  m_scheduler->SetTimeScale(1.f);
  SafeRelease(m_view);
  m_view = nullptr;
  // Twice: objects freed by the first drain may autorelease others.
  AutoreleasePool::Instance().Drain();
  AutoreleasePool::Instance().Drain();
  m_viewSize = {960.f, 640.f};
  m_animationInterval = 1.0 / 60.0;
  m_frames = 0;
  m_paused = false;
  m_animating = true;
  m_endRequested = false;
}

void Director::SetViewSize(Size size) {
  ENG_ASSERT(size.width > 0.f && size.height > 0.f && "a view has a size");
  m_viewSize = size;
  if (m_view) m_view->SetFrameSize(size);
}

void Director::SetView(View* view) {
  if (view == m_view) return;
  // The new view is retained before the old one is released, so it survives if the old view held
  // its last reference.
  SafeRetain(view);  // released by the next SetView or Reset
  SafeRelease(m_view);
  m_view = view;
  if (!view) return;
  // A view that already has a size sets the director's; one without takes the size the director
  // holds.
  Size frame = view->GetFrameSize();
  if (frame.width > 0.f && frame.height > 0.f) {
    m_viewSize = frame;
  } else {
    view->SetFrameSize(m_viewSize);
  }
}

void Director::SetAnimationInterval(double seconds) {
  ENG_ASSERT(seconds > 0.0 && "the frame interval is positive");
  // Where asserts are compiled out, a bad interval is ignored and the previous one stays.
  if (seconds > 0.0) m_animationInterval = seconds;
}

void Director::Step(float dt) {
  ENG_ASSERT(dt >= 0.f && "frame delta must not be negative");
  ENG_ASSERT(!m_stepping && "Director::Step is not reentrant");
  m_stepping = true;
  if (!m_paused) {
    m_scheduler->Tick(dt);
    m_actionManager->Update(dt);
  }
  // Drained and counted while paused too, so objects autoreleased by input handlers or a scene
  // change do not pile up.
  AutoreleasePool::Instance().Drain();
  ++m_frames;
  m_stepping = false;
}

void Director::Pause() { m_paused = true; }
void Director::Resume() { m_paused = false; }

void Director::RunWithScene(Scene* scene) {
  ENG_ASSERT(!m_runningScene && "RunWithScene twice; use ReplaceScene");
  if (m_runningScene) {
    ReplaceScene(scene);
    return;
  }
  ENG_ASSERT(scene && "running a null scene");
  if (!scene) return;
  scene->Retain();  // released by ReplaceScene or Reset
  m_runningScene = scene;
  scene->OnEnter();
}

void Director::ReplaceScene(Scene* scene) {
  ENG_ASSERT(scene && "replacing with a null scene");
  if (!scene || scene == m_runningScene) return;
  scene->Retain();  // released by the next ReplaceScene or Reset
  Scene* old = m_runningScene;
  // Switched before the old scene exits, so its OnExit and Cleanup already see the new scene as
  // current. The new scene enters only after the old one has finished both.
  m_runningScene = scene;
  if (old) {
    // Done only when a scene is being replaced, before it exits, so that the dispatcher starts
    // afresh for the new scene.
    m_dispatcher.Reset();
    if (old->IsRunning()) old->OnExit();
    old->Cleanup();
    // The old scene may be the caller's own ancestor: free it with the pool.
    old->Autorelease();
  }
  scene->OnEnter();
}

void Director::DrawScene(Renderer& renderer) {
  if (!m_runningScene) return;
  // The root has no parent, so the visit starts from the identity transform and opaque white.
  m_runningScene->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
}

void Director::HandleTouches(TouchPhase phase, const std::vector<TouchPoint>& scenePoints) {
  Scene* scene = m_runningScene;
  SafeRetain(scene);  // released below; a handler may replace the scene
  m_dispatcher.DispatchTouches(scene, phase, scenePoints);
  SafeRelease(scene);
}

void Director::HandleViewTouches(TouchPhase phase, const std::vector<TouchPoint>& viewPoints) {
  std::vector<TouchPoint> scenePoints;
  scenePoints.reserve(viewPoints.size());
  // Only the location is converted; the id is kept, so a touch can be followed from phase to
  // phase.
  for (const TouchPoint& p : viewPoints) scenePoints.push_back({p.id, ConvertToScene(p.location)});
  HandleTouches(phase, scenePoints);
}

void Director::HandleKeyReleased(KeyCode key) {
  Scene* scene = m_runningScene;
  // Keeps the scene alive through the dispatch even if a key handler replaces it and the pool is
  // drained.
  SafeRetain(scene);  // released below
  m_dispatcher.DispatchKeyReleased(scene, key);
  SafeRelease(scene);
}

}  // namespace eng
