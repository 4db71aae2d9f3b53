/*
 * Moves a container node inside a fixed viewport, by finger, by glide or by a set offset. Every
 * such move goes through ClampAndNotify, which keeps the offset in range and tells the delegate. A
 * drag runs BeginDrag, DragMoved, then EndDrag or CancelDrag, called by the view's own touch
 * handlers or by a Menu inside it. EndDrag turns the recent samples into a speed, which Update
 * spends frame by frame until it fades or the content hits an end.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/input/touch.h"
#include "engine/render/renderer.h"

namespace eng {
namespace {
// A flick slows down by e^-kGlideDecay per second and stops below kGlideStop.
constexpr float kGlideDecay = 4.f;
constexpr float kGlideStop = 15.f;
constexpr float kMaxGlideSpeed = 5000.f;
// Only the finger's last stretch of movement sets the flick speed; a finger
// that rested this long before lifting does not flick.
constexpr float kFlickWindow = 0.1f;
constexpr size_t kMaxSamples = 8;
}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::Create(Size viewSize, Node* container) {
  return CreateAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::Init(Size viewSize, Node* container) {
  SetContentSize(viewSize);
  if (!container) {
    container = Node::Create();
    container->SetContentSize(viewSize);
  }
  // The viewport size must be set by now, because adopting the container clamps its offset against
  // that size.
  SetContainer(container);
  TouchOneByOneHandlers handlers;
  handlers.began = [this](Touch* touch) { return OnTouchBegan(touch); };
  handlers.moved = [this](Touch* touch) {
    // The id check matters when a Menu drives the drag: other touches reaching this listener must
    // not move it.
    if (m_dragging && touch->id == m_touchId) DragMoved(*touch);
  };
  handlers.ended = [this](Touch* touch) {
    if (m_dragging && touch->id == m_touchId) EndDrag(*touch);
  };
  handlers.cancelled = [this](Touch* touch) {
    if (m_dragging && touch->id == m_touchId) CancelDrag();
  };
  SetTouchOneByOne(std::move(handlers));
  return true;
}

void ScrollView::SetViewSize(Size size) {
  SetContentSize(size);
  ClampAndNotify(GetContentOffset());
}

void ScrollView::SetContainer(Node* container) {
  if (container == m_container) return;
  StopScrolling();
  if (container) {
    container->SetAnchorPoint({0.f, 0.f});
    AddChild(container);
  }
  if (m_container) RemoveChild(m_container, true);
  m_container = container;
  // The container's own position is taken as the wanted offset, so one placed within range stays
  // where it was put.
  if (m_container) ClampAndNotify(m_container->GetPosition());
}

void ScrollView::SetContainerSize(Size size) {
  if (!m_container) return;
  m_container->SetContentSize(size);
  ClampAndNotify(GetContentOffset());
}

Size ScrollView::GetContainerSize() const {
  return m_container ? m_container->GetContentSize() : Size{};
}

Vec2 ScrollView::GetContentOffset() const {
  return m_container ? m_container->GetPosition() : Vec2{};
}

Vec2 ScrollView::GetMinContainerOffset() const {
  Size view = GetViewSize();
  Size content = GetContainerSize();
  // In a view 300 high, content of 1000 gives y from -700 to 0. Content of 100 gives 200 for both
  // ends, which pins it to the top and makes CanScroll false.
  return {std::min(0.f, view.width - content.width), view.height - content.height};
}

Vec2 ScrollView::GetMaxContainerOffset() const {
  Size view = GetViewSize();
  Size content = GetContainerSize();
  return {0.f, std::max(0.f, view.height - content.height)};
}

bool ScrollView::CanScroll() const {
  return GetMaxContainerOffset().y > GetMinContainerOffset().y;
}

void ScrollView::SetContentOffset(Vec2 offset) { ClampAndNotify(offset); }

void ScrollView::ClampAndNotify(Vec2 wanted) {
  if (!m_container) return;
  Vec2 lo = GetMinContainerOffset();
  Vec2 hi = GetMaxContainerOffset();
  Vec2 offset{Clamp(wanted.x, lo.x, hi.x), Clamp(wanted.y, lo.y, hi.y)};
  // An unchanged offset ends here, so pushing against an end does not call the delegate. Otherwise
  // the position is set first, and the delegate reads the new offset.
  if (offset == m_container->GetPosition()) return;
  m_container->SetPosition(offset);
  if (m_delegate) m_delegate->ScrollViewDidScroll(this);
}

void ScrollView::SetTouchEnabled(bool enabled) {
  m_touchEnabled = enabled;
  if (!enabled) StopScrolling();
}

bool ScrollView::ContainsWorldPoint(Vec2 worldPoint) const {
  Vec2 local = ConvertToNodeSpace(worldPoint);
  Size size = GetViewSize();
  return Rect(0.f, 0.f, size.width, size.height).Contains(local);
}

// Drags are measured in the view's own space, so in a view scaled by 2 a finger moving 20 scene
// pixels moves the content by 10 units.
float ScrollView::LocalY(Vec2 worldPoint) const { return ConvertToNodeSpace(worldPoint).y; }

bool ScrollView::OnTouchBegan(Touch* touch) {
  // A drag begun by a Menu also sets m_dragging, so a second finger cannot take it over.
  if (!m_touchEnabled || m_dragging || !IsRunning() || !IsEffectivelyVisible()) return false;
  if (!ContainsWorldPoint(touch->location)) return false;
  BeginDrag(*touch, touch->location);
  return true;
}

void ScrollView::BeginDrag(const Touch& touch, Vec2 from) {
  m_velocity = 0.f;
  m_dragging = true;
  m_touchId = touch.id;
  m_lastDragY = LocalY(from);
  m_samples.clear();
  m_samples.push_back({m_clock, m_lastDragY});
  // Updates must run during a drag too, because Update advances m_clock. Without it all samples
  // would bear the same time and no flick could be measured.
  Glide(true);
  DragMoved(touch);
}

void ScrollView::DragMoved(const Touch& touch) {
  // A drag may be stopped while a Menu still forwards its touch, for example by
  // SetTouchEnabled(false); the later calls then do nothing.
  if (!m_dragging) return;
  float y = LocalY(touch.location);
  if (m_samples.size() >= kMaxSamples) m_samples.erase(m_samples.begin());
  m_samples.push_back({m_clock, y});
  // Step by step, so that after running into an end the content follows
  // the finger as soon as it turns back.
  Vec2 offset = GetContentOffset();
  // With the content held at its upper limit 0, a finger whose y grows by 50 and then falls by 5
  // leaves the offset at -5, not at 45 cut back to 0.
  ClampAndNotify({offset.x, offset.y + (y - m_lastDragY)});
  m_lastDragY = y;
}

void ScrollView::EndDrag(const Touch& touch) {
  if (!m_dragging) return;
  DragMoved(touch);
  m_dragging = false;
  m_touchId = -1;
  // Speed over the last kFlickWindow seconds; the lift itself is the last
  // sample, so a finger that rested before lifting gives none.
  m_velocity = 0.f;
  const Sample& last = m_samples.back();
  // Takes the oldest sample inside the window. With a lift at time 0.15, y 165, a sample at 0.00
  // is too old, and one at 0.07, y 125, gives 40 / 0.08 = 500 per second. The strict time test
  // skips samples of the same instant and so avoids dividing by zero.
  for (const Sample& s : m_samples) {
    if (last.time - s.time <= kFlickWindow && last.time > s.time) {
      m_velocity = Clamp((last.y - s.y) / (last.time - s.time), -kMaxGlideSpeed, kMaxGlideSpeed);
      break;
    }
  }
  if (std::fabs(m_velocity) < kGlideStop || !CanScroll()) m_velocity = 0.f;
  Glide(m_velocity != 0.f);
}

// The samples may stay, as BeginDrag clears them.
void ScrollView::CancelDrag() {
  m_dragging = false;
  m_touchId = -1;
  m_velocity = 0.f;
  Glide(false);
}

void ScrollView::StopScrolling() { CancelDrag(); }

void ScrollView::Glide(bool on) {
  // Keeps ScheduleUpdate and UnscheduleUpdate strictly paired, however often a state is asked for
  // again.
  if (on == m_updating) return;
  m_updating = on;
  if (on) {
    ScheduleUpdate();
  } else {
    UnscheduleUpdate();
  }
}

void ScrollView::Update(float dt) {
  m_clock += dt;
  if (m_dragging || m_velocity == 0.f) {
    if (!m_dragging) Glide(false);
    return;
  }
  Vec2 before = GetContentOffset();
  ClampAndNotify({before.x, before.y + m_velocity * dt});
  // At 500 per second and a frame of 1/60 s the content moves about 8.3 and the speed drops to
  // about 468. Using dt in the exponent makes the speed fade alike at any frame rate; from 500 it
  // takes about 0.88 s to reach the stop speed.
  m_velocity *= std::exp(-kGlideDecay * dt);
  // An offset that did not move means the clamp holds it at an end. A frame of zero length moves
  // nothing either and must not end the glide.
  bool stuck = GetContentOffset().y == before.y && dt > 0.f;
  if (std::fabs(m_velocity) < kGlideStop || stuck) {
    m_velocity = 0.f;
    Glide(false);
  }
}

void ScrollView::OnExit() {
  // Also unschedules the update, so no drag or glide carries over when the view leaves the scene.
  StopScrolling();
  Node::OnExit();
}

void ScrollView::Visit(Renderer& renderer, const Affine& parentWorld, Color4B parentDisplayed,
                       bool parentCascadesOpacity, bool parentCascadesColor) {
  if (!IsVisible()) return;
  if (!m_clipping) {
    Node::Visit(renderer, parentWorld, parentDisplayed, parentCascadesOpacity, parentCascadesColor);
    return;
  }
  // Needed only for the clip rectangle; Node::Visit is still given the parent's transform, not
  // this one. The clip is pushed before the children draw and popped after, so it does not reach
  // nodes drawn later.
  Affine world = parentWorld * GetNodeToParentTransform();
  Size size = GetViewSize();
  renderer.PushClipRect(world.ApplyRect(Rect(0.f, 0.f, size.width, size.height)));
  Node::Visit(renderer, parentWorld, parentDisplayed, parentCascadesOpacity, parentCascadesColor);
  renderer.PopClipRect();
}

}  // namespace eng
