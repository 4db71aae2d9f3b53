// Real pixels: small scenes drawn by the offscreen renderer, in software and
// (where EGL works) through GL ES 2, checked at chosen points.

#include <cstdlib>
#include <string>

#include "draw_fixture.h"
#include "engine/backends/sdl/offscreen_host.h"
#include "engine/backends/sdl/sdl_renderer.h"
#include "engine/draw/clipping_node.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/sprite.h"
#include "engine/render/texture.h"

using namespace eng;

namespace {

// ColourAt turns scene heights into picture rows with kHeight, so the host must be created with
// this same size.
constexpr int kWidth = 240;
constexpr int kHeight = 160;
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255);
const Color4B kBackground(20, 20, 20, 255);

// 20x20: top-left red, top-right green, bottom-left blue, bottom-right yellow.
Image Quadrants() {
  // Image rows run downwards, so row 0 is the top and the red and green squares form the upper
  // half.
  Image image(20, 20);
  image.FillRect(0, 0, 10, 10, kRed);
  image.FillRect(10, 0, 10, 10, kGreen);
  image.FillRect(0, 10, 10, 10, kBlue);
  image.FillRect(10, 10, 10, 10, kYellow);
  return image;
}

// The same picture stored turned 90 degrees clockwise, as a sheet packs it.
Image TurnedClockwise(const Image& upright) {
  // Width and height swap with the quarter turn. The pixel at column u, row v moves to column
  // height - 1 - v, row u, so the red corner (0, 0) of a 20x20 picture lands at (19, 0), the top
  // right.
  Image turned(upright.height, upright.width);
  for (int v = 0; v < upright.height; ++v)
    for (int u = 0; u < upright.width; ++u) turned.SetPixel(upright.height - 1 - v, u, upright.GetPixel(u, v));
  return turned;
}

// Each test builds its scene under root, calls Render and probes the returned picture. The
// parameter picks the renderer, so the same expectations must hold for both modes.
class OffscreenTest : public draw_test::DrawTest, public ::testing::WithParamInterface<OffscreenHost::Mode> {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (GetParam() == OffscreenHost::Mode::Gles && draw_test::kSdlVideoLeaksAreReported) {
      // The skip returns from SetUp at once, so host and root are still null in TearDown.
      GTEST_SKIP() << "SDL video under a leak checker";
    }
    host = OffscreenHost::Create(Size(kWidth, kHeight), GetParam());
    if (!host) GTEST_SKIP() << "this renderer does not start here";
    Image sheet(64, 32);
    Image turned = TurnedClockwise(Quadrants());
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        sheet.SetPixel(x, y, Quadrants().GetPixel(x, y));
        // The turned copy fills columns 30 to 49, leaving ten empty columns after the upright one,
        // so the two frames do not touch.
        sheet.SetPixel(30 + x, y, turned.GetPixel(x, y));
      }
    WritePng("q.png", sheet);
    // Both frames give their size upright, and the true flag alone says that the second is stored
    // turned.
    WriteFile("q.plist", draw_test::SheetPlist({{"quad.png", "{{0,0},{20,20}}", "{0,0}", false, "{20,20}"},
                                                {"quad_turned.png", "{{30,0},{20,20}}", "{0,0}", true, "{20,20}"}},
                                               "q.png"));
    ASSERT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("q.plist"));
    root = Node::Create();
    root->Retain();  // released in TearDown
  }
  void TearDown() override {
    // gtest calls TearDown even when SetUp skipped, and then root was never created.
    if (root) root->Release();
    host.reset();
    DrawTest::TearDown();
  }

  // Draws the root and reads the picture back.
  Image Render() {
    Renderer& renderer = host->GetRenderer();
    renderer.BeginFrame(kBackground);
    root->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
    renderer.EndFrame();
    Image image;
    // An ASSERT macro would not compile here, because it returns without a value and this method
    // returns an Image.
    EXPECT_TRUE(host->ReadPixels(image));
    return image;
  }
  // The position is the sprite's centre: a 20x20 frame placed at (30, 120) covers 20..40 by
  // 110..130.
  Sprite* Add(const char* frame, Vec2 at) {
    Sprite* sprite = Sprite::CreateWithSpriteFrameName(frame);
    sprite->SetPosition(at);
    root->AddChild(sprite);
    return sprite;
  }

  std::unique_ptr<OffscreenHost> host;
  Node* root = nullptr;
};

// Scene point (y up) to the picture's pixel (y down).
::testing::AssertionResult ColourAt(const Image& image, float sceneX, float sceneY, Color4B expected,
                                    int tolerance = 8) {
  // Picture rows count from the top, so scene y 125 is row 160 - 1 - 125 = 34.
  int x = static_cast<int>(sceneX), y = kHeight - 1 - static_cast<int>(sceneY);
  Color4B c = image.GetPixel(x, y);
  auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
  // Alpha is not compared. The tolerance leaves room for small rounding differences in blended
  // colours.
  if (near(c.r, expected.r) && near(c.g, expected.g) && near(c.b, expected.b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at scene (" << sceneX << ", " << sceneY << ") found (" << int(c.r) << ", "
                                       << int(c.g) << ", " << int(c.b) << ") wanted (" << int(expected.r) << ", "
                                       << int(expected.g) << ", " << int(expected.b) << ")";
}

TEST_P(OffscreenTest, SpritesLandUprightTurnedAndMirroredWhereTheyShould) {
  Add("quad.png", Vec2(30, 120));
  Add("quad_turned.png", Vec2(70, 120));  // stored turned, drawn upright
  Add("quad.png", Vec2(110, 120))->SetFlippedX(true);
  Add("quad.png", Vec2(150, 120))->SetRotation(90.f);  // a quarter turn clockwise
  Add("quad.png", Vec2(190, 120))->SetFlippedY(true);
  Sprite* big = Add("quad.png", Vec2(40, 50));
  big->SetScale(2.f);
  Image image = Render();
  struct Probe {
    float x, y;
    Color4B colour;
    const char* what;
  };
  // The probes sit in the middle of a quadrant, 5 units from the centre of a plain sprite and 10
  // from that of the doubled one, so the way edges are rounded or filtered does not affect them.
  const Probe probes[] = {
      {25, 125, kRed, "plain: top-left"},       {35, 125, kGreen, "plain: top-right"},
      {25, 115, kBlue, "plain: bottom-left"},   {35, 115, kYellow, "plain: bottom-right"},
      {65, 125, kRed, "turned frame: top-left"}, {75, 115, kYellow, "turned frame: bottom-right"},
      {105, 125, kGreen, "flipped x"},          {115, 125, kRed, "flipped x"},
      {155, 125, kRed, "rotated: top-left goes to the top-right"},
      {145, 125, kBlue, "rotated: bottom-left goes to the top-left"},
      {185, 125, kBlue, "flipped y"},           {195, 115, kGreen, "flipped y"},
      {30, 60, kRed, "scaled 2x"},              {50, 40, kYellow, "scaled 2x"},
      {5, 5, kBackground, "background"},
  };
  for (const Probe& p : probes) EXPECT_TRUE(ColourAt(image, p.x, p.y, p.colour)) << p.what;
  // Mirroring, a quarter turn, a turned frame and an even scale all leave the quad an upright
  // rectangle, so the six sprites must take the fast path.
  EXPECT_EQ(host->GetRenderer().GetStats().fastQuads, 6) << "all of them are plain copies";
}

TEST_P(OffscreenTest, OpacityTintAndAdditiveBlendMix) {
  Texture* white = Texture::Create(Image(20, 20, Color4B(255, 255, 255, 255)));
  Texture* blue = Texture::Create(Image(40, 40, kBlue));
  Sprite* under = Sprite::CreateWithTexture(blue);
  under->SetPosition(60, 80);
  root->AddChild(under);
  Sprite* half = Sprite::CreateWithTexture(white);
  half->SetPosition(40, 80);  // covers 30..50, half of it over the blue
  // An opacity of 128 is about 0.502. Over the background of 20 white gives 255 * 0.502 + 20 *
  // 0.498, about 138, and over blue it gives (128, 128, 255).
  half->SetOpacity(128);
  root->AddChild(half);
  Sprite* tinted = Sprite::CreateWithTexture(white);
  tinted->SetPosition(150, 80);
  tinted->SetColor(Color3B{255, 128, 0});
  root->AddChild(tinted);
  Sprite* added = Sprite::CreateWithTexture(white);
  added->SetPosition(70, 80);
  added->SetColor(Color3B{200, 0, 0});
  // The red covers 60..80, wholly on the blue square's 40..80. Ordinary blending would replace the
  // blue with (200, 0, 0), while adding keeps it and gives (200, 0, 255).
  added->SetBlendFunc(BlendFunc::kAdditive);
  root->AddChild(added, 1);
  Image image = Render();
  EXPECT_TRUE(ColourAt(image, 35, 80, Color4B(137, 137, 137, 255))) << "half white over the background";
  EXPECT_TRUE(ColourAt(image, 45, 85, Color4B(128, 128, 255, 255))) << "half white over blue";
  EXPECT_TRUE(ColourAt(image, 150, 80, Color4B(255, 128, 0, 255))) << "colour tints the picture";
  EXPECT_TRUE(ColourAt(image, 75, 80, Color4B(200, 0, 255, 255))) << "additive red over blue";
}

TEST_P(OffscreenTest, ClippingLinesAndSkewedPictures) {
  Node* stencil = Node::Create();
  // The stencil has a size but no picture, so its box of 10..30 by 20..60 does the clipping. The
  // probe at (40, 40) is inside the green sprite but outside this box.
  stencil->SetContentSize(Size(20, 40));
  stencil->SetPosition(10, 20);
  ClippingNode* clip = ClippingNode::Create(stencil);
  root->AddChild(clip);
  Sprite* clipped = Sprite::CreateWithTexture(Texture::Create(Image(40, 40, kGreen)));
  clipped->SetPosition(30, 40);  // covers 10..50 x 20..60; only 10..30 shows
  clip->AddChild(clipped);

  DrawNode* lines = DrawNode::Create();
  lines->DrawSegment(Vec2(100, 30), Vec2(200, 30), 4.f, Color4F(1, 1, 0, 1));
  // Starting at angle 0 puts a corner of the 36-sided outline exactly at (180, 100), the point
  // probed below.
  lines->DrawCircle(Vec2(150, 100), 30.f, 0.f, 36, false, 3.f, Color4F(1, 0, 0, 1));
  root->AddChild(lines);

  // Non-uniform scale above a rotation shears the picture: drawn as geometry.
  Node* squash = Node::Create();
  squash->SetScale(2.f, 1.f);
  squash->SetPosition(60, 110);
  root->AddChild(squash);
  Sprite* sheared = Sprite::CreateWithTexture(Texture::Create(Image(20, 20, kBlue)));
  // The child is turned first and the parent then doubles its width. Sides along (10, 10) and
  // (-10, 10) become (20, 10) and (-20, 10), which no longer meet at a right angle, so a rotated
  // copy of a rectangle cannot show it.
  sheared->SetRotation(45.f);
  squash->AddChild(sheared);

  Image image = Render();
  EXPECT_TRUE(ColourAt(image, 20, 40, kGreen)) << "inside the stencil";
  EXPECT_TRUE(ColourAt(image, 40, 40, kBackground)) << "outside the stencil";
  EXPECT_TRUE(ColourAt(image, 150, 30, kYellow)) << "on the segment";
  EXPECT_TRUE(ColourAt(image, 150, 36, kBackground)) << "beside the segment";
  EXPECT_TRUE(ColourAt(image, 180, 100, kRed)) << "on the circle";
  EXPECT_TRUE(ColourAt(image, 150, 100, kBackground)) << "inside the circle outline";
  EXPECT_TRUE(ColourAt(image, 60, 110, kBlue)) << "sheared picture centre";
  // A diamond of half-diagonal 14, doubled across: 28 each side, 14 up.
  EXPECT_TRUE(ColourAt(image, 60 + 24, 110, kBlue)) << "stretched sideways";
  // Had both axes been doubled, the diamond would reach 28 upwards and cover this point.
  EXPECT_TRUE(ColourAt(image, 60, 110 + 17, kBackground)) << "but not upwards";
  const RenderStats& stats = host->GetRenderer().GetStats();
  // The clipped sprite still counts as a fast quad, and the lines and the circle must not add to
  // the slow ones.
  EXPECT_EQ(stats.quads - stats.fastQuads, 1) << "only the sheared one needs geometry";
}

TEST_P(OffscreenTest, ChangedPixelsUploadAgainAndMissingFramesShowMagenta) {
  Texture* texture = Texture::Create(Image(10, 10, kRed));
  Sprite* sprite = Sprite::CreateWithTexture(texture);
  sprite->SetPosition(50, 50);
  root->AddChild(sprite);
  Add("Not_In_Any_Sheet.png", Vec2(150, 50));
  // This first drawing uses the red pixels, so the second one can only turn green if the renderer
  // notices that a texture it has already drawn was changed.
  Image first = Render();
  EXPECT_TRUE(ColourAt(first, 50, 50, kRed));
  EXPECT_TRUE(ColourAt(first, 150, 50, Color4B(255, 0, 255, 255)));
  Image green(10, 10, kGreen);
  texture->UpdatePixels(green.pixels.data());
  Image second = Render();
  EXPECT_TRUE(ColourAt(second, 50, 50, kGreen));

  // A screenshot is a PNG of the frame.
  std::string path = Dir() + "/shot.png";
  ASSERT_TRUE(host->SavePng(path));
  Bytes png = FileUtils::ReadDeviceFile(path);
  Image decoded;
  ASSERT_TRUE(DecodeImage(png.data(), png.size(), decoded));
  EXPECT_EQ(decoded.width, kWidth);
  EXPECT_EQ(decoded.height, kHeight);
  // Scene y 50 is row 109. In a file saved upside down that row would show the background, so this
  // also checks the row order of the PNG.
  EXPECT_TRUE(ColourAt(decoded, 50, 50, kGreen));
}

// gtest puts this text at the end of the test name, so it must differ between the modes and use
// only characters gtest accepts in names.
std::string ModeName(const ::testing::TestParamInfo<OffscreenHost::Mode>& info) {
  return info.param == OffscreenHost::Mode::Software ? "Software" : "GlEs";
}

INSTANTIATE_TEST_SUITE_P(Renderers, OffscreenTest,
                         ::testing::Values(OffscreenHost::Mode::Software, OffscreenHost::Mode::Gles), ModeName);

}  // namespace
