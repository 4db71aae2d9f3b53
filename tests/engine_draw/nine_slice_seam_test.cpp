// Nine-slice pieces drawn for real must meet: at scales that put the piece
// edges between pixels, no row or column of the background may show through
// an opaque panel, in the offscreen renderers and under a logical scale.

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "draw_fixture.h"
#include "engine/backends/sdl/offscreen_host.h"
#include "engine/backends/sdl/sdl_renderer.h"
#include "engine/draw/scale9_sprite.h"

using namespace eng;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
const Color4B kBackground(0, 0, 0, 255);
const Color4B kPanel(250, 250, 250, 255);

struct Placement {
  const char* what;
  float logicalScale;  // the renderer's own scaling (a resized window); 1: none
  float nodeScale;     // the panel's scale in the scene (the game's view rate)
  Vec2 position;       // bottom-left of the panel, scene pixels
  Size size;           // preferred size
};

const Placement kPlacements[] = {
    {"view rate 1.6875", 1.f, 1.6875f, {10.3f, 10.7f}, {101.f, 61.f}},
    {"view rate 1.3333", 1.f, 1.3333f, {7.5f, 20.5f}, {133.f, 77.f}},
    {"view rate 0.8333", 1.f, 0.8333f, {3.25f, 5.75f}, {215.f, 117.f}},
    {"caps squeezed", 1.f, 1.37f, {20.1f, 30.9f}, {17.f, 13.f}},
    {"logical scale 1.6875", 1.6875f, 1.f, {10.f, 10.f}, {101.f, 61.f}},
    {"logical scale 1.3 over a view rate", 1.3f, 1.25f, {5.4f, 8.6f}, {97.f, 59.f}},
};

std::string ModeName(const ::testing::TestParamInfo<OffscreenHost::Mode>& info) {
  return info.param == OffscreenHost::Mode::Software ? "Software" : "Gles";
}

class NineSliceSeams : public draw_test::DrawTest, public ::testing::WithParamInterface<OffscreenHost::Mode> {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (GetParam() == OffscreenHost::Mode::Gles && draw_test::kSdlVideoLeaksAreReported) {
      GTEST_SKIP() << "SDL video under a leak checker";
    }
    host = OffscreenHost::Create(Size(kWidth, kHeight), GetParam());
    if (!host) GTEST_SKIP() << "this renderer does not start here";
    // An opaque 30x30 panel with 10-pixel caps, in a sheet with other colours
    // around it, as the packer stores frames.
    Image sheet(64, 64, Color4B(255, 0, 255, 255));
    sheet.FillRect(4, 4, 30, 30, kPanel);
    WritePng("panel.png", sheet);
    WriteFile("panel.plist",
              draw_test::SheetPlist({{"panel.png", "{{4,4},{30,30}}", "{0,0}", false, "{30,30}"}}, "panel.png"));
    ASSERT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("panel.plist"));
  }
  void TearDown() override {
    host.reset();
    DrawTest::TearDown();
  }

  std::unique_ptr<OffscreenHost> host;
};

TEST_P(NineSliceSeams, PiecesMeetWithoutGapsAtFractionalScales) {
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.what);
    SDL_Renderer* raw = host->GetRawRenderer();
    SdlRenderer& renderer = host->GetSdlRenderer();
    const Size logical(kWidth / p.logicalScale, kHeight / p.logicalScale);
    SDL_RenderSetScale(raw, p.logicalScale, p.logicalScale);
    renderer.SetOutputSize(logical);

    Node* root = Node::Create();
    root->Retain();  // released below
    Scale9Sprite* panel = Scale9Sprite::Create("panel.png", Rect(10, 10, 10, 10));
    panel->SetAnchorPoint(Vec2(0, 0));
    panel->SetPreferredSize(p.size);
    panel->SetPosition(p.position);
    panel->SetScale(p.nodeScale);
    root->AddChild(panel);

    renderer.BeginFrame(kBackground);
    root->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
    renderer.EndFrame();
    Image image;
    ASSERT_TRUE(host->ReadPixels(image));
    root->Release();

    // The panel's box in output pixels (y down); one pixel in from each side
    // so that how its outer edges round does not matter.
    const float k = p.logicalScale;
    const float left = p.position.x * k, right = (p.position.x + p.size.width * p.nodeScale) * k;
    const float top = (logical.height - (p.position.y + p.size.height * p.nodeScale)) * k;
    const float bottom = (logical.height - p.position.y) * k;
    int holes = 0;
    std::string first;
    for (int y = static_cast<int>(top) + 2; y < static_cast<int>(bottom) - 1; ++y) {
      for (int x = static_cast<int>(left) + 2; x < static_cast<int>(right) - 1; ++x) {
        Color4B c = image.GetPixel(x, y);
        if (c.r < 200 || c.g < 200 || c.b < 200) {
          if (holes++ == 0) {
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is (" + std::to_string(c.r) + ", " +
                    std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
          }
        }
      }
    }
    EXPECT_EQ(holes, 0) << "pixels inside the panel that are not the panel; first at output " << first;
  }
  SDL_RenderSetScale(host->GetRawRenderer(), 1.f, 1.f);
  host->GetSdlRenderer().SetOutputSize(Size(kWidth, kHeight));
}

INSTANTIATE_TEST_SUITE_P(Renderers, NineSliceSeams,
                         ::testing::Values(OffscreenHost::Mode::Software, OffscreenHost::Mode::Gles), ModeName);

}  // namespace
