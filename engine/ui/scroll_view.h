#pragma once
// A vertically scrolling viewport over a taller container node.
//
// Geometry: the scroll view's own content size is the viewport, with its
// bottom-left corner at the view's origin (anchor 0, 0). The container is a
// child whose position in the view is the content offset. Offset (0, 0) puts
// the container's bottom at the viewport's bottom, so the bottom of the
// content shows; offset y = view height - container height puts the top of
// the container at the top of the viewport, so the top of the content shows.
// The offset is always kept within that range:
//   y in [viewH - containerH, 0] when the container is the taller,
//   y = viewH - containerH (top-aligned) when it is the shorter;
//   x in [min(0, viewW - containerW), 0]; x is never dragged.
//
// Touches: a finger that goes down inside the viewport is claimed and drags
// the container; a quick flick carries on and slows down after release.
// Menus inside the container keep their taps, but a finger that travels more
// than kDragThreshold from where it went down turns into a scroll and
// presses nothing (see Menu). Touches outside the viewport are not taken,
// neither by the view nor by menus in it.
//
// Drawing is clipped to the viewport.

#include <vector>

#include "engine/scene/node.h"

namespace eng {

class ScrollView;

// Told about every change of the content offset, from drags, flicks and
// SetContentOffset alike. Not owned by the view; a delegate that dies first
// must clear itself.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void ScrollViewDidScroll(ScrollView* view) = 0;
};

class ScrollView : public Node {
 public:
  // Scene pixels a finger may move before a press turns into a scroll.
  static constexpr float kDragThreshold = 10.f;

  // A null container gets an empty node of the viewport's size.
  static ScrollView* Create(Size viewSize, Node* container = nullptr);
  bool Init(Size viewSize, Node* container);
  using Node::Init;

  void SetViewSize(Size size);
  Size GetViewSize() const { return GetContentSize(); }

  // Replaces (and releases) the container; the offset is clamped anew.
  void SetContainer(Node* container);
  Node* GetContainer() const { return m_container; }
  // The container's content size: what is scrolled over.
  void SetContainerSize(Size size);
  Size GetContainerSize() const;

  // Clamped to the range above; the delegate hears of a change.
  void SetContentOffset(Vec2 offset);
  Vec2 GetContentOffset() const;
  Vec2 GetMinContainerOffset() const;
  Vec2 GetMaxContainerOffset() const;

  void SetDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
  ScrollViewDelegate* GetDelegate() const { return m_delegate; }

  // A view without touch takes no touches (menus inside still do, as taps).
  void SetTouchEnabled(bool enabled);
  bool IsTouchEnabled() const { return m_touchEnabled; }
  void SetClippingToBounds(bool clip) { m_clipping = clip; }
  bool IsClippingToBounds() const { return m_clipping; }

  // A finger drags the content.
  bool IsDragging() const { return m_dragging; }
  // Dragging, or still gliding after a flick.
  bool IsScrolling() const { return m_dragging || m_velocity != 0.f; }
  // Ends a drag or a glide where it stands.
  void StopScrolling();
  // The container can move at all (it is taller than the viewport).
  bool CanScroll() const;
  // `worldPoint` (scene space) lies inside the viewport.
  bool ContainsWorldPoint(Vec2 worldPoint) const;

  // The drag a touch makes, whoever claimed it: the view's own listener, or a
  // menu inside that hands a press over once it becomes a drag. `from` is
  // where the drag is measured from, in scene space.
  void BeginDrag(const Touch& touch, Vec2 from);
  void DragMoved(const Touch& touch);
  void EndDrag(const Touch& touch);
  void CancelDrag();

  void Visit(Renderer& renderer, const Affine& parentWorld, Color4B parentDisplayed,
             bool parentCascadesOpacity, bool parentCascadesColor) override;
  void Update(float dt) override;
  void OnExit() override;
  const char* GetTypeName() const override { return "ScrollView"; }

  ScrollView();

 protected:
  ~ScrollView() override;

 private:
  bool OnTouchBegan(Touch* touch);
  void ClampAndNotify(Vec2 wanted);
  // A point of scene space in the view's own space.
  float LocalY(Vec2 worldPoint) const;
  void Glide(bool on);

  Node* m_container = nullptr;  // child
  ScrollViewDelegate* m_delegate = nullptr;
  bool m_touchEnabled = true;
  bool m_clipping = true;

  bool m_dragging = false;
  int m_touchId = -1;
  float m_lastDragY = 0.f;  // view space, the finger at the previous move
  // Recent finger positions for the flick speed: (time, view-space y).
  struct Sample {
    float time;
    float y;
  };
  float m_clock = 0.f;
  std::vector<Sample> m_samples;
  float m_velocity = 0.f;  // view-space pixels per second while gliding
  bool m_updating = false;
};

}  // namespace eng
