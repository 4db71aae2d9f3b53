// Geometry of the drawables through the null renderer: progress bars,
// nine-slices, clipping, lines and the painter's order of a small scene.

#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine/backends/null/null_renderer.h"
#include "engine/draw/clipping_node.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/scale9_sprite.h"
#include "engine/draw/sprite.h"
#include "engine/render/texture.h"

using namespace eng;
using Call = NullRenderer::Call;

namespace {

// Each test gets one small sheet of named frames and a null renderer that records draw calls, so
// geometry is checked as numbers with no window or pixels. Frame positions in the sheet count y
// downwards, while scene positions count it upwards, which is why many expected sources look
// upside down beside their bounds.
class DrawablesTest : public draw_test::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Image sheet(128, 64, Color4B(255, 255, 255, 255));
    // "ring.png": 40x40 with a transparent border 10 pixels wide.
    sheet.FillRect(64, 0, 40, 40, Color4B(0, 0, 0, 0));
    // Makes the middle of the cleared square opaque again: 64 + 10 = 74 across and 10 down,
    // leaving 20 of the 40 pixels each way.
    sheet.FillRect(74, 10, 20, 20, Color4B(255, 255, 255, 255));
    WritePng("sheet.png", sheet);
    WriteFile("sheet.plist", draw_test::SheetPlist({{"bar.png", "{{0,0},{100,20}}", "{0,0}", false, "{100,20}"},
                                                    {"box.png", "{{0,24},{30,30}}", "{0,0}", false, "{30,30}"},
                                                    {"ring.png", "{{64,0},{40,40}}", "{0,0}", false, "{40,40}"},
                                                    // Runs far past the texture's edge, as a broken sheet may.
                                                    {"huge.png", "{{100,40},{100000,100000}}", "{0,0}", false,
                                                     "{100000,100000}"}},
                                                   "sheet.png"));
    ASSERT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("sheet.plist"));
  }

  // Draws `root` as the whole scene and returns what reached the renderer.
  std::vector<Call> DrawScene(Node* root) {
    // Earlier calls are dropped first, so a test may draw several times and index from 0 each
    // time. The result is returned by value and stays intact when the next scene is drawn.
    renderer.ClearCalls();
    renderer.BeginFrame();
    root->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
    renderer.EndFrame();
    return renderer.GetCalls();
  }

  // The size is the visible area: sprites outside it are culled, and inverted clipping fills out
  // to its edges.
  NullRenderer renderer{Size(960, 640)};
};

TEST_F(DrawablesTest, ProgressBarShowsTheRightPartOfItsSprite) {
  struct Case {
    const char* what;
    Vec2 midpoint, rate;
    float percent;
    bool drawn;
    Rect bounds;  // scene space; the timer's content box is (450, 310, 100, 20)
    Rect source;  // texture pixels
  };
  // The rate picks the axis that shrinks and the midpoint the place that stays fixed. From the
  // middle at 50 %, 50 of 100 pixels remain, starting at 450 + 25 = 475 on screen and at 25 in the
  // texture. From the bottom at 25 %, 5 of 20 rows remain, and the lowest ones start at texture
  // row 15.
  const Case cases[] = {
      {"0 % shows nothing", {0, 0}, {1, 0}, 0, false, {}, {}},
      {"50 % from the left", {0, 0}, {1, 0}, 50, true, {450, 310, 50, 20}, {0, 0, 50, 20}},
      {"100 % is the whole bar", {0, 0}, {1, 0}, 100, true, {450, 310, 100, 20}, {0, 0, 100, 20}},
      {"over 100 is clamped", {0, 0}, {1, 0}, 250, true, {450, 310, 100, 20}, {0, 0, 100, 20}},
      {"from the right", {1, 0}, {1, 0}, 25, true, {525, 310, 25, 20}, {75, 0, 25, 20}},
      {"from the bottom up", {0, 0}, {0, 1}, 25, true, {450, 310, 100, 5}, {0, 15, 100, 5}},
      {"from the middle out", {0.5f, 0.5f}, {1, 0}, 50, true, {475, 310, 50, 20}, {25, 0, 50, 20}},
  };
  for (const Case& c : cases) {
    ProgressTimer* timer = ProgressTimer::Create(Sprite::CreateWithSpriteFrameName("bar.png"));
    // The centre lands here, so the 100x20 bar reaches from 450 to 550 and from 310 to 330.
    timer->SetPosition(500, 320);
    timer->SetMidpoint(c.midpoint);
    timer->SetBarChangeRate(c.rate);
    timer->SetPercentage(c.percent);
    std::vector<Call> calls = DrawScene(timer);
    // At 0 % there must be no call at all, not one with an empty rectangle; the assertion also
    // guards the read of calls[0].
    ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u) << c.what;
    if (!c.drawn) continue;
    EXPECT_EQ(calls[0].bounds, c.bounds) << c.what;
    EXPECT_EQ(calls[0].source, c.source) << c.what;
    EXPECT_EQ(calls[0].name, "bar.png") << c.what;
  }
}

TEST_F(DrawablesTest, ProgressBarFollowsScaleOpacityAndTheSpriteTint) {
  Sprite* bar = Sprite::CreateWithSpriteFrameName("bar.png");
  bar->SetColor(Color3B{255, 0, 0});
  ProgressTimer* timer = ProgressTimer::Create(bar);
  timer->SetAnchorPoint(Vec2(0, 0));
  timer->SetPosition(10, 10);
  timer->SetScale(2.f, 0.5f);
  timer->SetOpacity(80);
  timer->SetMidpoint(Vec2(0, 0));
  timer->SetBarChangeRate(Vec2(1, 0));
  timer->SetPercentage(50);
  std::vector<Call> calls = DrawScene(timer);
  ASSERT_EQ(calls.size(), 1u);
  // Half of the 100 pixel bar is 50, doubled to 100 by the scale, and the height of 20 is halved
  // to 10. With the anchor at the corner, scaling leaves the origin at (10, 10).
  EXPECT_EQ(calls[0].bounds, Rect(10, 10, 100, 10));
  // The red comes from the inner sprite and the alpha of 80 from the timer, so both have to reach
  // the one call.
  EXPECT_EQ(calls[0].color, Color4B(255, 0, 0, 80));
  EXPECT_EQ(timer->GetDescription(), "bar.png");
}

TEST_F(DrawablesTest, NineSliceKeepsCornersAndStretchesTheRest) {
  // 30x30 frame, centre (10,10)-(20,20): caps of 10 on every side.
  Scale9Sprite* panel = Scale9Sprite::Create("box.png", Rect(10, 10, 10, 10));
  panel->SetPreferredSize(Size(100, 50));
  panel->SetAnchorPoint(Vec2(0, 0));
  std::vector<Call> calls = DrawScene(panel);
  // One call per slice, left to right within each row, so the index is row * 3 + column: 4 is the
  // centre and 8 the top right.
  ASSERT_EQ(calls.size(), 9u);
  // Rows from the bottom; the sheet stores the frame at (0, 24).
  EXPECT_EQ(calls[0].bounds, Rect(0, 0, 10, 10));
  // The frame starts at row 24 and is 30 high, so its last 10 rows begin at 24 + 20 = 44.
  EXPECT_EQ(calls[0].source, Rect(0, 44, 10, 10)) << "bottom-left corner is the frame's last rows";
  // The caps take 20 from each direction, which leaves 100 - 20 = 80 by 50 - 20 = 30.
  EXPECT_EQ(calls[4].bounds, Rect(10, 10, 80, 30)) << "centre stretches both ways";
  EXPECT_EQ(calls[4].source, Rect(10, 34, 10, 10));
  EXPECT_EQ(calls[8].bounds, Rect(90, 40, 10, 10));
  EXPECT_EQ(calls[8].source, Rect(20, 24, 10, 10)) << "top-right corner is the frame's first rows";

  // Narrower than both caps: the caps shrink and the middle column vanishes.
  panel->SetPreferredSize(Size(10, 50));
  calls = DrawScene(panel);
  // The two caps need 20 but only 10 is available, so each gets 5. Slices without width are left
  // out, giving 3 rows of 2, and calls[1] is now the right cap. The height of 50 still fits both
  // caps, so they stay 10 high.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].bounds, Rect(0, 0, 5, 10));
  EXPECT_EQ(calls[1].bounds, Rect(5, 0, 5, 10));
  EXPECT_EQ(panel->GetDescription(), "box.png");
}

TEST_F(DrawablesTest, RendererClipStackIntersectsAndEmptyClipsDrawNothing) {
  Sprite* sprite = Sprite::CreateWithSpriteFrameName("box.png");
  sprite->SetPosition(100, 100);
  renderer.ClearCalls();
  renderer.BeginFrame();
  renderer.PushClipRect(Rect(50, 50, 100, 100));
  renderer.PushClipRect(Rect(90, 0, 100, 120));
  // Across, the overlap runs from 90 to 150; upwards, from 50 to 120. A nested clip can only
  // narrow the one around it.
  EXPECT_EQ(renderer.GetClipRect(), Rect(90, 50, 60, 70));
  sprite->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
  renderer.PushClipRect(Rect(500, 500, 10, 10));
  EXPECT_TRUE(renderer.IsClipEmpty());
  sprite->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
  // These two pops remove the empty clip and the second one, leaving the first. Every push needs
  // its own pop, or the clip would leak into whatever is drawn next.
  renderer.PopClipRect();
  renderer.PopClipRect();
  EXPECT_EQ(renderer.GetClipRect(), Rect(50, 50, 100, 100));
  renderer.PopClipRect();
  sprite->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
  // Entirely off screen: culled.
  sprite->SetPosition(-100, 100);
  sprite->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
  renderer.EndFrame();
  const auto& calls = renderer.GetCalls();
  // Four visits leave two calls: one under the double clip and one with the stack empty. The visit
  // under the empty clip and the one off screen are the two counted as culled.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].clipped);
  EXPECT_EQ(calls[0].clip, Rect(90, 50, 60, 70));
  EXPECT_FALSE(calls[1].clipped);
  EXPECT_EQ(renderer.GetStats().culled, 2);
}

TEST_F(DrawablesTest, ClippingNodeClipsChildrenToTheStencilBounds) {
  ClippingNode* clip = ClippingNode::Create(Sprite::CreateWithSpriteFrameName("ring.png"));
  clip->SetPosition(200, 300);
  clip->SetScale(2.f);
  Sprite* slider = Sprite::CreateWithSpriteFrameName("bar.png");
  slider->SetAnchorPoint(Vec2(0.5f, 1.f));
  // The slider hangs from its top edge: 300 + 15 * 2 = 330, less its doubled height of 40, gives
  // 290. Across, it covers 100 to 300, wider than the stencil on both sides, so every case has
  // something to cut.
  slider->SetPosition(0, 15);
  clip->AddChild(slider);

  struct Case {
    const char* what;
    float threshold;
    bool inverted;
    std::vector<Rect> clips;
  };
  const Case cases[] = {
      // The 40x40 stencil centred on the node, scaled by 2: 80x80 around (200, 300).
      {"whole stencil box", 1.f, false, {Rect(160, 260, 80, 80)}},
      // Alpha threshold 0: only the opaque 20x20 middle counts.
      {"opaque pixels only", 0.f, false, {Rect(180, 280, 40, 40)}},
      // Inverted: the bands of the screen around the box; the slider (y 290
      // to 330) misses the bands below and above, so only the side ones draw.
      {"outside the box", 1.f, true, {Rect(0, 260, 160, 80), Rect(240, 260, 720, 80)}},
  };
  // One node serves all cases, so changing the threshold or the inversion must take effect on the
  // next draw with nothing kept from the last.
  for (const Case& c : cases) {
    clip->SetAlphaThreshold(c.threshold);
    clip->SetInverted(c.inverted);
    std::vector<Call> calls = DrawScene(clip);
    std::vector<Rect> clips;
    // An inverted clip is not a single rectangle, so the child is drawn once for each band it
    // touches, and each call carries that band as its clip.
    for (const Call& call : calls) {
      EXPECT_TRUE(call.clipped) << c.what;
      EXPECT_EQ(call.name, "bar.png") << c.what << ": the stencil itself is never drawn";
      clips.push_back(call.clip);
    }
    EXPECT_EQ(clips, c.clips) << c.what;
  }

  // A hidden stencil has no shape: nothing shows inside it.
  clip->SetInverted(false);
  clip->GetStencil()->SetVisible(false);
  // The threshold is still 1 from the last case, so even the whole-box mode must look at the
  // stencil's visibility.
  EXPECT_TRUE(DrawScene(clip).empty());
  // No stencil: no clipping.
  clip->SetStencil(nullptr);
  std::vector<Call> calls = DrawScene(clip);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].clipped);
}

TEST_F(DrawablesTest, StencilPastTheTextureEdgeOnlyCountsPixelsThatExist) {
  Sprite* stencil = Sprite::CreateWithSpriteFrameName("huge.png");
  stencil->SetAnchorPoint(Vec2(0, 0));
  ClippingNode* clip = ClippingNode::Create(stencil);
  clip->SetAlphaThreshold(0.f);
  // The sheet has opaque pixels from (100, 40) to its corner (128, 64): the
  // top-left 28x24 of the frame.
  Rect shape = clip->ComputeStencilRect(Affine::Identity());
  // The top of the frame lies at y 100000, so the 24 existing rows start at 99976; the width is
  // 128 - 100 = 28. The rest of the huge frame must not be counted as opaque.
  EXPECT_EQ(shape, Rect(0, 100000 - 24, 28, 24));
}

TEST_F(DrawablesTest, NestedClippingNodesIntersect) {
  Node* outer_stencil = Node::Create();
  // A plain node has no picture, so its content box alone is the stencil shape: 0 to 100 here, and
  // 50 to 150 for the inner one, overlapping from 50 to 100.
  outer_stencil->SetContentSize(Size(100, 100));
  ClippingNode* outer = ClippingNode::Create(outer_stencil);
  Node* inner_stencil = Node::Create();
  inner_stencil->SetContentSize(Size(100, 100));
  inner_stencil->SetPosition(50, 50);
  ClippingNode* inner = ClippingNode::Create(inner_stencil);
  outer->AddChild(inner);
  inner->AddChild(Sprite::CreateWithSpriteFrameName("box.png"));
  // The 30x30 box covers 60 to 90, inside the overlap, so it is not culled and its clip can be
  // inspected.
  inner->GetChildren()[0]->SetPosition(75, 75);
  std::vector<Call> calls = DrawScene(outer);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].clip, Rect(50, 50, 50, 50));
}

TEST_F(DrawablesTest, DrawNodeSegmentsAndCircleOutlines) {
  DrawNode* lines = DrawNode::Create();
  lines->SetPosition(100, 100);
  lines->DrawSegment(Vec2(0, 0), Vec2(50, 0), 4.f, Color4F(1, 0, 0, 1));
  std::vector<Call> calls = DrawScene(lines);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, NullRenderer::Kind::Triangles);
  EXPECT_EQ(calls[0].vertices.size(), 6u);
  // The width of 4 is split evenly, 2 below and 2 above y 100. The ends are not lengthened, so the
  // band is exactly 50 long.
  EXPECT_EQ(calls[0].bounds, Rect(100, 98, 50, 4)) << "a band of the width around the line";
  EXPECT_EQ(calls[0].color, Color4B(255, 0, 0, 255));

  lines->Clear();
  EXPECT_TRUE(DrawScene(lines).empty());
  lines->SetLineWidth(2.f);
  // DrawCircle takes no width and uses the line width set just before. A radius of 11 plus half of
  // 2 puts the outer edge at 12, hence the expected width of 24.
  lines->DrawCircle(Vec2(0, 0), 11.f, 0.f, 36, false, Color4F(0.25f, 0.25f, 0.25f, 1));
  lines->DrawSegment(Vec2(0, 0), Vec2(0, 0), 2.f, Color4F(1, 1, 1, 1));  // no length: nothing
  lines->DrawSegment(Vec2(0, 0), Vec2(9, 9), 0.f, Color4F(1, 1, 1, 1));  // no width: nothing
  lines->SetOpacity(128);
  calls = DrawScene(lines);
  // All segments of the node are merged into a single call, and the two degenerate ones add no
  // vertices to it.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].vertices.size(), 36u * 6u) << "36 segments, two triangles each";
  EXPECT_NEAR(calls[0].bounds.size.width, 24.f, 0.1f);
  EXPECT_NEAR(calls[0].bounds.MidX(), 100.f, 0.01f);
  // 0.25 * 255 is 63.75, rounded to 64; the opacity of 128 touches only the alpha.
  EXPECT_EQ(calls[0].color, Color4B(64, 64, 64, 128)) << "node opacity multiplies the line colour";
  lines->Clear();
  lines->DrawCircle(Vec2(0, 0), 11.f, 0.f, 36, true, Color4F(1, 1, 1, 1));
  EXPECT_EQ(lines->GetTriangles().size(), 37u * 6u) << "plus the line to the centre";
}

TEST_F(DrawablesTest, SceneDrawsInPaintersOrderWithTransformsAndCascade) {
  Node* root = Node::Create();
  Node* panel = Node::Create();
  panel->SetPosition(400, 300);
  panel->SetOpacity(128);
  panel->SetCascadeOpacityEnabled(true);
  root->AddChild(panel, 5);
  auto add = [](Node* parent, const char* frame, int z, Vec2 at) {
    Sprite* s = Sprite::CreateWithSpriteFrameName(frame);
    s->SetPosition(at);
    parent->AddChild(s, z);
    return s;
  };
  add(root, "bar.png", 0, Vec2(100, 100));
  add(panel, "box.png", 1, Vec2(0, 0));
  // The -1 orders this sprite only among the panel's children. It goes behind the panel's box but
  // still in front of the root's bar, because the panel as a whole is drawn at 5.
  add(panel, "ring.png", -1, Vec2(10, 0));
  Sprite* hidden = add(panel, "box.png", 2, Vec2(0, 0));
  // The child is visible itself, so its absence from the calls shows that a hidden node hides
  // everything below it.
  hidden->AddChild(Sprite::CreateWithSpriteFrameName("bar.png"));
  hidden->SetVisible(false);
  Sprite* turned = add(root, "box.png", 10, Vec2(600, 100));
  turned->SetRotation(90.f);
  turned->SetFlippedX(true);
  // Added last but drawn first, so the order must come from z and not from insertion.
  add(root, "bar.png", -3, Vec2(0, 0));

  std::vector<Call> calls = DrawScene(root);
  std::vector<std::string> order;
  for (const Call& call : calls) order.push_back(call.name);
  // Expected before the size is asserted, so a wrong order is printed in full. The two bars share
  // a name; the bounds of calls[0] tell which came first.
  EXPECT_EQ(order, (std::vector<std::string>{"bar.png", "bar.png", "ring.png", "box.png", "box.png"}));
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].bounds, Rect(-50, -10, 100, 20)) << "z -3 first";
  // 400 + 10 - 20 = 390 and 300 - 20 = 280: the panel's position, the child's offset, then half
  // the sprite's size.
  EXPECT_EQ(calls[2].bounds, Rect(390, 280, 40, 40)) << "child placed in the panel's space";
  EXPECT_EQ(calls[2].color.a, 128) << "panel opacity cascades";
  EXPECT_EQ(calls[3].color.a, 128);
  // Turned a quarter clockwise and mirrored: the picture's top-left corner
  // (after the mirror, the frame's top-right) ends at the bottom-right.
  EXPECT_EQ(calls[4].bounds, Rect(585, 85, 30, 30));
  // A square has the same bounds after a quarter turn, so only the corners reveal the rotation and
  // the mirror. The tolerance allows for rounding in the rotation.
  EXPECT_NEAR(calls[4].corners.topLeft.x, 615.f, 1e-3f);
  EXPECT_NEAR(calls[4].corners.topLeft.y, 85.f, 1e-3f);
}

}  // namespace
