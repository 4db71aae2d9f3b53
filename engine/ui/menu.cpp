/*
 * Turns one finger's touch into a press of a child item. OnTouchBegan claims the touch and records
 * its id, OnTouchMoved keeps the selection under the finger or hands the touch to the nearest
 * enclosing ScrollView, and OnTouchEnded or Reset finishes it. m_selected and m_scroll each own a
 * reference while set, so whoever clears them must also release it. While m_tracking is set, a
 * second finger is refused as long as the dispatcher still knows the first.
 */
#include "engine/ui/menu.h"

#include "engine/core/director.h"
#include "engine/input/touch.h"
#include "engine/ui/scroll_view.h"

namespace eng {

Menu::Menu() = default;

Menu::~Menu() {
  SafeRelease(m_selected);
  SafeRelease(m_scroll);
}

Menu* Menu::Create() { return CreateAutoreleased<Menu>(); }

Menu* Menu::Create(const std::vector<MenuItem*>& items) {
  return CreateAutoreleased<Menu>(items);
}

bool Menu::Init() { return Init(std::vector<MenuItem*>{}); }

bool Menu::Init(const std::vector<MenuItem*>& items) {
  for (MenuItem* item : items) {
    if (item) AddChild(item);
  }
  TouchOneByOneHandlers handlers;
  handlers.began = [this](Touch* touch) { return OnTouchBegan(touch); };
  handlers.moved = [this](Touch* touch) { OnTouchMoved(touch); };
  handlers.ended = [this](Touch* touch) { OnTouchEnded(touch); };
  handlers.cancelled = [this](Touch* touch) { OnTouchCancelled(touch); };
  handlers.swallows = true;
  SetTouchOneByOne(std::move(handlers));
  return true;
}

void Menu::SetEnabled(bool enabled) {
  m_enabled = enabled;
  if (!enabled) Reset();
}

ScrollView* Menu::FindScrollView() const {
  for (Node* node = GetParent(); node; node = node->GetParent()) {
    if (auto* scroll = dynamic_cast<ScrollView*>(node)) return scroll;
  }
  return nullptr;
}

// Checks every clipping ScrollView above the menu, not just the nearest, so with nested views a
// point must lie inside all of their viewports.
bool Menu::IsPointShown(Vec2 worldPoint) const {
  for (Node* node = GetParent(); node; node = node->GetParent()) {
    auto* scroll = dynamic_cast<ScrollView*>(node);
    if (scroll && scroll->IsClippingToBounds() && !scroll->ContainsWorldPoint(worldPoint)) {
      return false;
    }
  }
  return true;
}

MenuItem* Menu::GetItemAt(Vec2 worldPoint) const {
  if (!IsPointShown(worldPoint)) return nullptr;
  const std::vector<Node*>& children = GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->IsVisible() && item->IsEnabled() && item->HitTest(worldPoint)) return item;
  }
  return nullptr;
}

void Menu::Select(MenuItem* item) {
  if (item == m_selected) return;
  // The field is cleared before Unselected runs, so an override that calls back into the menu
  // cannot release the same item twice.
  if (MenuItem* old = m_selected) {
    m_selected = nullptr;
    old->Unselected();
    old->Release();
  }
  if (item) {
    item->Retain();  // released when it is let go
    m_selected = item;
    item->Selected();
  }
}

bool Menu::OnTouchBegan(Touch* touch) {
  // A press whose touch the dispatcher has forgotten (it was reset) must not
  // block the menu for good.
  if (m_tracking && !Director::Instance().GetEventDispatcher().FindTouch(m_touchId)) Reset();
  if (m_tracking || !m_enabled || !IsRunning() || !IsEffectivelyVisible()) return false;
  MenuItem* item = GetItemAt(touch->location);
  if (!item) return false;
  if (ScrollView* scroll = FindScrollView(); scroll && scroll->IsScrolling()) {
    // The list is still moving: this tap stops it; the view takes the touch.
    scroll->StopScrolling();
    return false;
  }
  m_tracking = true;
  m_touchId = touch->id;
  Select(item);
  return true;
}

void Menu::OnTouchMoved(Touch* touch) {
  if (!m_tracking || touch->id != m_touchId) return;
  if (m_scroll) {
    m_scroll->DragMoved(*touch);
    return;
  }
  ScrollView* scroll = FindScrollView();
  // Distance counts in any direction: a finger that went down at (100, 200) is still pressing at
  // (100, 210), exactly 10 away, and scrolls at (100, 211).
  if (scroll && scroll->IsTouchEnabled() && scroll->CanScroll() &&
      touch->location.Distance(touch->start) > ScrollView::kDragThreshold) {
    Select(nullptr);
    scroll->Retain();  // released when the touch ends
    m_scroll = scroll;
    // Measured from where the finger went down, so the content also makes up the travel before the
    // threshold was passed.
    scroll->BeginDrag(*touch, touch->start);
    return;
  }
  // Off every item this selects null, but m_tracking stays set, so the same finger can come back.
  Select(GetItemAt(touch->location));
}

void Menu::OnTouchEnded(Touch* touch) {
  if (!m_tracking || touch->id != m_touchId) return;
  Retain();  // the item's callback may remove the menu
  if (ScrollView* scroll = m_scroll) {
    m_scroll = nullptr;
    scroll->EndDrag(*touch);
    scroll->Release();
  }
  // Press state is cleared before the callback runs, so a Reset it causes by disabling or removing
  // the menu finds nothing to release. The local `item` now carries the reference that Select
  // took.
  m_tracking = false;
  m_touchId = -1;
  MenuItem* item = m_selected;
  m_selected = nullptr;
  if (item) {
    // Asked before Unselected, since an override may change the item's size or place. An item
    // disabled or hidden during the press is not found and so does not fire.
    bool over = GetItemAt(touch->location) == item;
    item->Unselected();
    if (over) item->Activate();
    item->Release();
  }
  Release();
}

void Menu::OnTouchCancelled(Touch* touch) {
  if (!m_tracking || touch->id != m_touchId) return;
  Reset();
}

void Menu::Reset() {
  if (ScrollView* scroll = m_scroll) {
    m_scroll = nullptr;
    scroll->CancelDrag();
    scroll->Release();
  }
  Select(nullptr);
  m_tracking = false;
  m_touchId = -1;
}

void Menu::RemoveChild(Node* child, bool cleanup) {
  // Only the item is let go: the touch stays tracked and can still select another item.
  if (child && child == m_selected) Select(nullptr);
  Node::RemoveChild(child, cleanup);
}

void Menu::OnExit() {
  Reset();
  Node::OnExit();
}

}  // namespace eng
