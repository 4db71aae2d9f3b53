// The vertical scroll view: clamping, dragging, flicks, the delegate,
// clipping, and menus inside it.

#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/menu.h"
#include "engine/ui/scroll_view.h"
#include "ui_fixture.h"

namespace {

using ui_test::Picture;

class CountingDelegate : public eng::ScrollViewDelegate {
 public:
  void ScrollViewDidScroll(eng::ScrollView* view) override {
    ++calls;
    last = view->GetContentOffset();
  }
  int calls = 0;
  eng::Vec2 last;
};

// The list of the cue screen in miniature: a 300 x 200 viewport at (100, 100)
// over a 300 x 1000 container.
class ScrollViewTest : public ui_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    m_view = eng::ScrollView::Create({300, 200});
    m_view->SetContainerSize({300, 1000});
    m_view->SetPosition(100, 100);
    m_view->SetDelegate(&m_delegate);
    m_scene->AddChild(m_view);
  }
  float OffsetY() const { return m_view->GetContentOffset().y; }

  eng::ScrollView* m_view = nullptr;
  CountingDelegate m_delegate;
};

TEST_F(ScrollViewTest, OffsetIsClampedToTheContainer) {
  struct Case {
    eng::Size container;
    eng::Vec2 wanted, expected;
  };
  const Case cases[] = {
      {{300, 1000}, {0, 0}, {0, 0}},            // bottom of the content shows
      {{300, 1000}, {0, -800}, {0, -800}},      // top shows
      {{300, 1000}, {0, -946}, {0, -800}},      // past the top
      {{300, 1000}, {0, 50}, {0, 0}},           // past the bottom
      {{300, 1000}, {-20, -100}, {0, -100}},    // nothing to scroll sideways
      {{500, 1000}, {-20, -100}, {-20, -100}},  // a wider container may be offset
      {{500, 1000}, {-300, -100}, {-200, -100}},
      {{300, 120}, {0, 0}, {0, 80}},            // shorter: top-aligned, fixed
      {{300, 120}, {0, -500}, {0, 80}},
  };
  for (const Case& c : cases) {
    m_view->SetContainerSize(c.container);
    m_view->SetContentOffset(c.wanted);
    EXPECT_EQ(m_view->GetContentOffset(), c.expected)
        << "container " << c.container.width << "x" << c.container.height << ", wanted ("
        << c.wanted.x << ", " << c.wanted.y << ")";
  }
  m_view->SetContainerSize({300, 120});
  EXPECT_FALSE(m_view->CanScroll());
  m_view->SetContainerSize({300, 1000});
  EXPECT_TRUE(m_view->CanScroll());
}

TEST_F(ScrollViewTest, TheDelegateHearsOfEveryChangeAndOnlyOfChanges) {
  m_view->SetContentOffset({0, -800});
  EXPECT_EQ(m_delegate.calls, 1);
  m_view->SetContentOffset({0, -900});  // clamps to where it already is
  EXPECT_EQ(m_delegate.calls, 1);
  Down(200, 200);
  Move(200, 260);
  EXPECT_EQ(m_delegate.calls, 2);
  EXPECT_EQ(m_delegate.last, eng::Vec2(0, -740));
  Up(200, 260);
}

TEST_F(ScrollViewTest, DraggingMovesTheContentWithTheFingerWithinTheBounds) {
  m_view->SetContentOffset({0, -800});
  Down(200, 150);
  Move(210, 250);  // up by 100: the content follows
  EXPECT_FLOAT_EQ(OffsetY(), -700.f);
  EXPECT_TRUE(m_view->IsDragging());
  Move(200, 5000);  // far past the bottom of the content
  EXPECT_FLOAT_EQ(OffsetY(), 0.f);
  Move(200, 4950);  // turning back moves the content at once
  EXPECT_FLOAT_EQ(OffsetY(), -50.f);
  Move(200, 100);
  EXPECT_FLOAT_EQ(OffsetY(), -800.f);
  Up(200, 100);
  EXPECT_FALSE(m_view->IsDragging());
  Frames(120);
  EXPECT_FLOAT_EQ(OffsetY(), -800.f) << "a drag without frames in between must not fling";

  // The view scaled by 2 in the scene: a finger move of 100 is 50 of content.
  m_view->SetScale(2.f);
  Down(200, 150);
  Move(200, 250);
  EXPECT_FLOAT_EQ(OffsetY(), -750.f);
  Up(200, 250);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewportAreNotTaken) {
  int below = 0;
  eng::Node* under = eng::Node::Create();
  eng::TouchOneByOneHandlers handlers;
  handlers.began = [&below](eng::Touch*) {
    ++below;
    return true;
  };
  under->SetTouchOneByOne(handlers);
  m_scene->AddChild(under, -1);

  m_view->SetContentOffset({0, -800});
  for (eng::Vec2 p : {eng::Vec2(50, 150), eng::Vec2(450, 150), eng::Vec2(200, 50), eng::Vec2(200, 350)}) {
    Down(p.x, p.y);
    Move(p.x, p.y + 100);
    Up(p.x, p.y + 100);
  }
  EXPECT_EQ(below, 4);
  EXPECT_FLOAT_EQ(OffsetY(), -800.f);
  m_view->SetVisible(false);
  Down(200, 150);
  Up(200, 150);
  EXPECT_EQ(below, 5) << "a hidden scroll view took a touch";
}

TEST_F(ScrollViewTest, AFlickGlidesSlowsAndStopsInsideTheBounds) {
  m_view->SetContentOffset({0, -800});
  Down(200, 120);
  for (int i = 1; i <= 5; ++i) {
    Frames(1);
    Move(200, 120 + 10.f * i);  // 600 px/s upwards
  }
  Up(200, 170);
  float atLift = OffsetY();
  EXPECT_FLOAT_EQ(atLift, -750.f);
  Frames(1);
  EXPECT_GT(OffsetY(), atLift) << "no glide after a flick";
  Frames(600);
  EXPECT_FALSE(m_view->IsScrolling());
  float rest = OffsetY();
  EXPECT_GT(rest, atLift);
  EXPECT_LE(rest, 0.f);
  Frames(10);
  EXPECT_FLOAT_EQ(OffsetY(), rest);

  // A finger that rests before lifting does not flick.
  Down(200, 120);
  Frames(1);
  Move(200, 150);
  Frames(30);
  Up(200, 150);
  float held = OffsetY();
  Frames(30);
  EXPECT_FLOAT_EQ(OffsetY(), held);
}

TEST_F(ScrollViewTest, MenusInsideTapOnlyWithinTheViewportAndDragsScroll) {
  int presses = 0;
  auto* rowTop = eng::MenuItemImage::Create(Picture(80, 40), nullptr, nullptr,
                                            [&presses](eng::Ref*) { ++presses; });
  rowTop->SetPosition(150, 900);  // container space
  auto* rowLow = eng::MenuItemImage::Create(Picture(80, 40), nullptr, nullptr,
                                            [&presses](eng::Ref*) { presses += 100; });
  rowLow->SetPosition(150, 100);
  eng::Menu* menu = eng::Menu::Create({rowTop, rowLow});
  m_view->GetContainer()->AddChild(menu);
  m_view->SetContentOffset({0, -800});  // rowTop at scene y 200, rowLow at -600

  Down(250, 200);
  EXPECT_TRUE(rowTop->IsSelected());
  Up(252, 203);
  EXPECT_EQ(presses, 1) << "a tap inside the list";

  // Drag that starts on the button: past the threshold it scrolls instead.
  Down(250, 200);
  Move(250, 205);
  EXPECT_TRUE(rowTop->IsSelected()) << "a small wobble is still a press";
  Move(250, 260);
  EXPECT_FALSE(rowTop->IsSelected());
  EXPECT_FLOAT_EQ(OffsetY(), -740.f) << "the content did not follow the finger from where it went down";
  Move(250, 200);
  Up(250, 200);
  EXPECT_EQ(presses, 1) << "a drag pressed a button";
  EXPECT_FLOAT_EQ(OffsetY(), -800.f);

  // Scrolled so that rowTop sits above the viewport (scene y 350): touches
  // there reach nothing inside the list.
  m_view->SetContentOffset({0, -650});
  Down(250, 350);
  Up(250, 350);
  EXPECT_EQ(presses, 1) << "a button outside the viewport was pressed";

  // A tap on a button while the list still glides only stops the list.
  m_view->SetContentOffset({0, -800});
  Down(200, 120);
  for (int i = 1; i <= 3; ++i) {
    Frames(1);
    Move(200, 120 + 20.f * i);
  }
  Up(200, 180);
  Frames(2);
  ASSERT_TRUE(m_view->IsScrolling());
  float y = 100.f + OffsetY() + 900.f;  // rowTop's scene y now
  ASSERT_GT(y, 100.f);
  ASSERT_LT(y, 300.f);
  Down(250, y);
  Up(250, y);
  EXPECT_EQ(presses, 1) << "a tap that stopped the glide pressed a button";
  EXPECT_FALSE(m_view->IsScrolling());
}

// Records the clip in force whenever it is drawn.
class ClipProbe : public eng::Node {
 public:
  void Draw(eng::Renderer& renderer, const eng::DrawContext&) override {
    clips.push_back(renderer.HasClip() ? renderer.GetClipRect() : eng::Rect());
  }
  std::vector<eng::Rect> clips;
};

class BlankRenderer : public eng::Renderer {
 public:
  eng::Size GetOutputSize() const override { return {960, 640}; }

 protected:
  void DoBeginFrame(eng::Color4B) override {}
  void DoEndFrame() override {}
  void DoDrawQuad(const eng::QuadDraw&, const eng::QuadCorners&) override {}
  void DoDrawTriangles(const eng::Texture*, const eng::Vertex*, size_t, eng::BlendFunc) override {}
  void ApplyClip(bool, const eng::Rect&) override {}
};

TEST_F(ScrollViewTest, DrawingIsClippedToTheViewport) {
  auto* inside = new ClipProbe();
  m_view->GetContainer()->AddChild(inside);
  inside->Release();
  auto* outside = new ClipProbe();
  m_scene->AddChild(outside, 5);
  outside->Release();

  BlankRenderer renderer;
  renderer.BeginFrame();
  eng::Director::Instance().DrawScene(renderer);
  renderer.EndFrame();
  ASSERT_EQ(inside->clips.size(), 1u);
  EXPECT_EQ(inside->clips[0], eng::Rect(100, 100, 300, 200));
  ASSERT_EQ(outside->clips.size(), 1u);
  EXPECT_EQ(outside->clips[0], eng::Rect()) << "the clip leaked past the scroll view";

  m_view->SetClippingToBounds(false);
  renderer.BeginFrame();
  eng::Director::Instance().DrawScene(renderer);
  renderer.EndFrame();
  EXPECT_EQ(inside->clips.back(), eng::Rect());
}

}  // namespace
