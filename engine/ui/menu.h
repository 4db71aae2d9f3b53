#pragma once
// A menu: a node whose MenuItem children are pressed by touch.
//
// One finger at a time. A touch that goes down on an enabled, shown item is
// claimed (and swallowed: nothing below sees it) and the item is selected;
// moving off unselects it, moving back (or onto another item) selects the
// item under the finger; lifting the finger over the selected item
// unselects and then activates it. Lifting elsewhere, or a cancelled touch,
// activates nothing. Touches that miss every item pass on to what is below.
//
// Nothing is taken while the menu is disabled, hidden or under a hidden
// ancestor, or not in the running scene. Inside a ScrollView only points
// within its viewport count, and a press that drags further than
// ScrollView::kDragThreshold becomes a scroll of that view (the item lets
// go without firing). A tap while the view still glides only stops it.
//
// Items are tested topmost first (the last drawn wins). The menu's own
// position defaults to (0, 0), so item positions are in the parent's space.

#include <vector>

#include "engine/scene/node.h"
#include "engine/ui/menu_item.h"

namespace eng {

class ScrollView;

class Menu : public Node {
 public:
  static Menu* Create();
  static Menu* Create(const std::vector<MenuItem*>& items);
  bool Init() override;
  bool Init(const std::vector<MenuItem*>& items);

  // A disabled menu takes no touches; disabling it lets go of a press.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }
  // The item held down now, or null.
  MenuItem* GetSelectedItem() const { return m_selected; }
  // The item a touch at `worldPoint` (scene space) would press, or null.
  MenuItem* GetItemAt(Vec2 worldPoint) const;

  void RemoveChild(Node* child, bool cleanup = true) override;
  void OnExit() override;
  const char* GetTypeName() const override { return "Menu"; }

  Menu();

 protected:
  ~Menu() override;

 private:
  bool OnTouchBegan(Touch* touch);
  void OnTouchMoved(Touch* touch);
  void OnTouchEnded(Touch* touch);
  void OnTouchCancelled(Touch* touch);
  // Lets go of the held item (without activating it) and of the scroll view.
  void Reset();
  void Select(MenuItem* item);
  ScrollView* FindScrollView() const;
  bool IsPointShown(Vec2 worldPoint) const;

  bool m_enabled = true;
  bool m_tracking = false;
  int m_touchId = -1;
  MenuItem* m_selected = nullptr;   // retained while held
  ScrollView* m_scroll = nullptr;   // retained while a press of ours scrolls it
};

}  // namespace eng
