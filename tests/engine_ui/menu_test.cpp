// Menus: press, drag off, drag back, release; what takes no touches; claiming.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "ui_fixture.h"

namespace {

using ui_test::Picture;

// A button that logs what the menu does to it, the way the game's animated
// buttons hook Selected and Unselected.
class LoggingItem : public eng::MenuItemImage {
 public:
  // The activation callback copies the log pointer and the name, so the log must outlive any
  // activation. m_log stays null until it is set here, so nothing may select the item before that.
  static LoggingItem* Create(const std::string& name, std::vector<std::string>* log) {
    auto* item = eng::CreateAutoreleased<LoggingItem>(Picture(100, 50, name + ".normal"),
                                                      Picture(100, 50, name + ".selected"),
                                                      Picture(100, 50, name + ".disabled"),
                                                      [log, name](eng::Ref*) { log->push_back("activate " + name); });
    item->m_log = log;
    item->SetName(name);
    return item;
  }
  void Selected() override {
    MenuItemImage::Selected();
    m_log->push_back("select " + GetName());
  }
  void Unselected() override {
    MenuItemImage::Unselected();
    m_log->push_back("unselect " + GetName());
  }

 private:
  std::vector<std::string>* m_log = nullptr;
};

class MenuTest : public ui_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // What lies under the menu: it sees every touch no one swallowed.
    m_below = eng::Layer::Create();
    eng::TouchOneByOneHandlers below;
    below.began = [this](eng::Touch*) {
      ++m_belowBegan;
      return true;
    };
    m_below->SetTouchOneByOne(below);
    m_scene->AddChild(m_below, 0);

    m_a = LoggingItem::Create("A", &m_log);
    m_a->SetPosition(200, 100);  // covers 150..250 x 75..125
    m_b = LoggingItem::Create("B", &m_log);
    m_b->SetPosition(400, 100);  // covers 350..450 x 75..125
    m_menu = eng::Menu::Create({m_a, m_b});
    // Placed above m_below, so the menu gets the first chance at a touch, and what it swallows
    // does not reach the counter.
    m_scene->AddChild(m_menu, 1);
  }

  std::string Log() const {
    std::string all;
    for (const std::string& line : m_log) all += (all.empty() ? "" : ", ") + line;
    return all;
  }

  // Shared by both items, so it keeps the order of events across them, such as A being let go
  // before B is selected.
  std::vector<std::string> m_log;
  eng::Layer* m_below = nullptr;
  int m_belowBegan = 0;
  LoggingItem* m_a = nullptr;
  LoggingItem* m_b = nullptr;
  eng::Menu* m_menu = nullptr;
};

TEST_F(MenuTest, TouchScripts) {
  enum Phase { kDown, kMove, kUp, kCancel };
  struct Step {
    Phase phase;
    float x, y;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string log;
  };
  // The expected logs follow from the items' areas. In the slide, x = 300 lies between A (up to
  // 250) and B (from 350), so A is let go; at 400 B is taken up and fires, though the press began
  // on A. Lifting at 600 without a move shows that the release checks its own position. The edge
  // case uses two opposite corners of A, so borders count as inside.
  const Case cases[] = {
      {"tap", {{kDown, 200, 100}, {kUp, 200, 100}}, "select A, unselect A, activate A"},
      {"press and wobble inside", {{kDown, 160, 80}, {kMove, 240, 120}, {kUp, 245, 121}},
       "select A, unselect A, activate A"},
      {"drag off and lift outside", {{kDown, 200, 100}, {kMove, 200, 300}, {kUp, 200, 300}},
       "select A, unselect A"},
      {"drag off and back", {{kDown, 200, 100}, {kMove, 300, 100}, {kMove, 210, 100}, {kUp, 210, 100}},
       "select A, unselect A, select A, unselect A, activate A"},
      {"slide onto the other button",
       {{kDown, 200, 100}, {kMove, 300, 100}, {kMove, 400, 100}, {kUp, 400, 100}},
       "select A, unselect A, select B, unselect B, activate B"},
      {"lifted off without a last move", {{kDown, 200, 100}, {kUp, 600, 100}}, "select A, unselect A"},
      {"cancelled", {{kDown, 200, 100}, {kCancel, 200, 100}}, "select A, unselect A"},
      {"edge of the content rectangle", {{kDown, 150, 75}, {kUp, 250, 125}},
       "select A, unselect A, activate A"},
      {"miss", {{kDown, 300, 100}, {kUp, 300, 100}}, ""},
  };
  for (const Case& c : cases) {
    m_log.clear();
    for (const Step& s : c.steps) {
      switch (s.phase) {
        case kDown: Down(s.x, s.y); break;
        case kMove: Move(s.x, s.y); break;
        case kUp: Up(s.x, s.y); break;
        case kCancel: Cancel(s.x, s.y); break;
      }
    }
    EXPECT_EQ(Log(), c.log) << c.what;
    // The cases share one menu, so a press left over from one script would spoil the next.
    EXPECT_EQ(m_menu->GetSelectedItem(), nullptr) << c.what;
  }
}

TEST_F(MenuTest, ImagesFollowThePress) {
  auto shown = [&] { return m_a->GetShownImage()->GetName(); };
  EXPECT_EQ(shown(), "A.normal");
  Down(200, 100);
  EXPECT_EQ(shown(), "A.selected");
  EXPECT_TRUE(m_a->IsSelected());
  Move(200, 300);
  EXPECT_EQ(shown(), "A.normal");
  Move(200, 100);
  EXPECT_EQ(shown(), "A.selected");
  Up(200, 100);
  EXPECT_EQ(shown(), "A.normal");
  // The images that are not shown must be hidden, not merely covered by the shown one.
  for (eng::Node* image : {m_a->GetNormalImage(), m_a->GetSelectedImage(), m_a->GetDisabledImage()}) {
    EXPECT_EQ(image->IsVisible(), image == m_a->GetShownImage()) << image->GetName();
  }
  m_a->SetEnabled(false);
  EXPECT_EQ(shown(), "A.disabled");
}

TEST_F(MenuTest, ClaimsAndSwallowsOnlyTouchesOnItems) {
  Down(200, 100);
  Up(200, 100);
  EXPECT_EQ(m_belowBegan, 0) << "a touch on a button reached what lies below";
  Down(300, 100);
  Up(300, 100);
  EXPECT_EQ(m_belowBegan, 1) << "a touch between the buttons must pass on";
}

TEST_F(MenuTest, WhatTakesNoTouches) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::function<void()> undo;
  };
  // Filled in by the last case's setUp, and captured by reference because it is still null when
  // the table is built.
  eng::Node* holder = nullptr;
  const Case cases[] = {
      {"hidden item", [this] { m_a->SetVisible(false); },
       [this] { m_a->SetVisible(true); }},
      {"disabled item", [this] { m_a->SetEnabled(false); },
       [this] { m_a->SetEnabled(true); }},
      {"hidden menu", [this] { m_menu->SetVisible(false); },
       [this] { m_menu->SetVisible(true); }},
      {"disabled menu", [this] { m_menu->SetEnabled(false); },
       [this] { m_menu->SetEnabled(true); }},
      {"hidden ancestor",
       [this, &holder] {
         holder = eng::Node::Create();
         // Removing the menu drops the scene's hold on it, so this reference carries it over to
         // the holder.
         m_menu->Retain();
         m_menu->RemoveFromParent();
         holder->AddChild(m_menu);
         m_menu->Release();
         // A z of 1 keeps the menu above m_below in its new place. The undo shows the holder again
         // but leaves the menu inside, so the second tap goes through the holder.
         m_scene->AddChild(holder, 1);
         holder->SetVisible(false);
       },
       [&holder] { holder->SetVisible(true); }},
  };
  // Two taps per case: the first must pass through to m_below, and the second, after the undo,
  // must fire again, so that blocking leaves no lasting state behind.
  for (const Case& c : cases) {
    m_log.clear();
    m_belowBegan = 0;
    c.setUp();
    Down(200, 100);
    Up(200, 100);
    EXPECT_EQ(Log(), "") << c.what;
    EXPECT_EQ(m_belowBegan, 1) << c.what << ": the touch should have passed on";
    c.undo();
    m_log.clear();
    Down(200, 100);
    Up(200, 100);
    EXPECT_EQ(Log(), "select A, unselect A, activate A") << "after undoing " << c.what;
  }
}

TEST_F(MenuTest, AMenuOutsideTheRunningSceneTakesNothing) {
  std::vector<std::string> log;
  LoggingItem* item = LoggingItem::Create("C", &log);
  item->SetPosition(200, 100);
  eng::Menu* loose = eng::Menu::Create({item});
  loose->Retain();
  ASSERT_FALSE(loose->IsRunning());
  eng::Touch touch;
  touch.location = touch.start = touch.previous = {200, 100};
  // Calls the handler directly, past the dispatcher, with a point in the middle of item C. The
  // position alone would be a hit, so the refusal has to come from the menu not running.
  EXPECT_FALSE(loose->GetTouchOneByOne()->began(&touch));
  EXPECT_TRUE(log.empty());
  loose->Release();
}

TEST_F(MenuTest, HitTestHonoursTheItemsScaleAndTheTopmostItemWins) {
  // Scaling works about the centre anchor at (200, 100), so 100 x 50 becomes 200 x 100. The point
  // (290, 140) lies outside the unscaled button, which ends at 250 and 125.
  m_a->SetScale(2.f);  // now covers 100..300 x 50..150
  Down(290, 140);
  Up(290, 140);
  EXPECT_EQ(Log(), "select A, unselect A, activate A");

  m_log.clear();
  // B now covers 200..300 and A is still scaled, so x = 260 lies in both.
  m_b->SetPosition(250, 100);  // overlaps A, added later: drawn on top
  Down(260, 100);
  Up(260, 100);
  EXPECT_EQ(Log(), "select B, unselect B, activate B");
}

TEST_F(MenuTest, SecondFingerIsNotTakenWhileAPressIsHeld) {
  Down(200, 100, 0);
  // This lands on B, yet the menu holds one press at a time and declines, so the touch falls
  // through to m_below. Lifting this finger must not end the press on A.
  Down(400, 100, 1);
  EXPECT_EQ(m_belowBegan, 1);
  Up(400, 100, 1);
  Up(200, 100, 0);
  EXPECT_EQ(Log(), "select A, unselect A, activate A");
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuAndHidingLetsGoWithoutFiring) {
  // Replaces the logging callback, so A writes no activate line here. The menu leaves the scene
  // while it is still handling the release that fired the callback.
  m_a->SetCallback([this](eng::Ref* sender) {
    EXPECT_EQ(sender, m_a);
    m_menu->RemoveFromParent();
  });
  Down(200, 100);
  Up(200, 100);
  EXPECT_EQ(m_menu->GetParent(), nullptr);

  m_scene->AddChild(m_menu, 1);
  m_log.clear();
  Down(400, 100);
  // Hidden in mid-press: the release still unselects B, so it does not stay highlighted, but must
  // not activate it.
  m_menu->SetVisible(false);
  Up(400, 100);
  EXPECT_EQ(Log(), "select B, unselect B") << "a press under a menu that was hidden fired";
  m_menu->SetVisible(true);
  m_log.clear();
  Down(400, 100);
  Up(400, 100);
  EXPECT_EQ(Log(), "select B, unselect B, activate B") << "the menu stayed stuck after the hidden press";
}

TEST(MenuItemImage, TakesTheNormalImagesSizeAndCascadesColourAndOpacity) {
  eng::Node* normal = Picture(120, 40);
  eng::Node* selected = Picture(130, 44);
  eng::MenuItemImage* item = eng::MenuItemImage::Create(normal, selected, nullptr);
  // There is no scene here to hold the item, so the test keeps its own reference until the Release
  // at the end.
  item->Retain();
  EXPECT_EQ(item->GetContentSize(), eng::Size(120, 40));
  EXPECT_EQ(item->GetAnchorPoint(), eng::Vec2(0.5f, 0.5f));
  EXPECT_EQ(normal->GetParent(), item);
  EXPECT_EQ(normal->GetPosition(), eng::Vec2(0, 0));
  EXPECT_EQ(item->GetDisabledImage(), nullptr);

  item->SetEnabled(false);
  EXPECT_EQ(item->GetShownImage(), normal) << "no disabled image: the normal one shows";
  item->SetEnabled(true);

  // The test switches on no cascade, which a plain node would need; the item comes with it
  // enabled. The picture's own full opacity and white leave 100 and 125 unchanged.
  item->SetOpacity(100);
  item->SetColor({125, 125, 125});
  EXPECT_EQ(normal->GetDisplayedOpacity(), 100);
  EXPECT_EQ(normal->GetDisplayedColor(), (eng::Color3B{125, 125, 125}));

  eng::Node* bigger = Picture(200, 80);
  item->SetNormalImage(bigger);
  EXPECT_EQ(normal->GetParent(), nullptr) << "the replaced image stays a child";
  EXPECT_EQ(item->GetContentSize(), eng::Size(200, 80));
  item->Release();
}

}  // namespace
