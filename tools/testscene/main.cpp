// Draws one scene with every kind of drawable the game uses and writes it as
// a PNG:
//
//   testscene OUT.png [--software | --gles]
//
// The art is made here and written to a temporary folder that becomes the
// package root, so the sheet, font and particle loaders run as in the game.

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/backends/sdl/offscreen_host.h"
#include "engine/base/ref.h"
#include "engine/core/director.h"
#include "engine/draw/clipping_node.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/particle_batch_node.h"
#include "engine/draw/particle_system.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/scale9_sprite.h"
#include "engine/draw/sprite.h"
#include "engine/files/file_utils.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "test_art.h"

using namespace eng;

namespace {

// The offscreen host and the director's view are both given this size, so positions in BuildScene
// match pixels of the written picture.
constexpr float kWidth = 960.f, kHeight = 640.f;

// Order 10 puts captions above the sprites and panels, which are added without an order, and below
// the guide lines at 20. The label is returned so that a caller can still set its alignment or
// colour.
LabelBMFont* Caption(Node* parent, const std::string& text, Vec2 at, float scale = 0.5f) {
  LabelBMFont* label = LabelBMFont::Create(text, "font.fnt");
  label->SetPosition(at);
  label->SetScale(scale);
  parent->AddChild(label, 10);
  return label;
}

// The frame name must be one that WriteSheet lists, and main must have loaded the sheet before
// this is called.
Sprite* AddSprite(Node* parent, const char* frame, Vec2 at) {
  Sprite* sprite = Sprite::CreateWithSpriteFrameName(frame);
  sprite->SetPosition(at);
  parent->AddChild(sprite);
  return sprite;
}

void BuildScene(Scene* scene) {
  Caption(scene, "Drawing test scene", Vec2(kWidth / 2, kHeight - 30), 0.8f);

  // Sprites: plain, rotated, mirrored, tinted and translucent, and a frame
  // that the sheet stores turned.
  AddSprite(scene, "ball_red.png", Vec2(70, 500));
  AddSprite(scene, "ball_blue.png", Vec2(150, 500))->SetRotation(30.f);
  Sprite* faded = AddSprite(scene, "ball_red.png", Vec2(230, 500));
  faded->SetOpacity(110);
  faded->SetColor(Color3B{120, 255, 120});
  AddSprite(scene, "arrow.png", Vec2(300, 500));
  AddSprite(scene, "arrow.png", Vec2(350, 500))->SetFlippedY(true);
  Caption(scene, "sprites", Vec2(200, 430));

  // Nine-slice panel with a label on it.
  Scale9Sprite* panel = Scale9Sprite::Create("panel.png", Rect(16, 16, 16, 16));
  // The 16-pixel margins around the centre rect hold the radius-14 corners of the 48-pixel art
  // whole, so that only the parts between them stretch to 300x150.
  panel->SetPreferredSize(Size(300, 150));
  panel->SetPosition(580, 500);
  scene->AddChild(panel);
  LabelBMFont* inside = Caption(scene, "nine-slice 300x150\nsecond line", Vec2(580, 500), 0.5f);
  inside->SetAlignment(TextAlignment::Center);
  inside->SetColor(Color3B{255, 230, 150});

  // A menu with an image button, one drawn pressed.
  MenuItemImage* play = MenuItemImage::Create(Sprite::CreateWithSpriteFrameName("button.png"),
                                              Sprite::CreateWithSpriteFrameName("button_down.png"), nullptr);
  play->SetPosition(850, 530);
  MenuItemImage* pressed = MenuItemImage::Create(Sprite::CreateWithSpriteFrameName("button.png"),
                                                 Sprite::CreateWithSpriteFrameName("button_down.png"), nullptr);
  pressed->SetPosition(850, 460);
  // No input arrives in this program, so the pressed look is switched on by hand.
  pressed->Selected();
  scene->AddChild(Menu::Create({play, pressed}));
  // Button captions are children of the scene, not of the items, and repeat their coordinates:
  // move a button and its caption together.
  Caption(scene, "PLAY", Vec2(850, 530), 0.6f);
  Caption(scene, "pressed", Vec2(850, 460), 0.5f);

  // Progress bar over its frame, 65 % from the left.
  AddSprite(scene, "bar_frame.png", Vec2(480, 330));
  ProgressTimer* bar = ProgressTimer::Create(Sprite::CreateWithSpriteFrameName("bar.png"));
  bar->SetType(ProgressTimer::Type::Bar);
  // A midpoint at x = 0 pins the left end, and the change rate below lets only the width vary: 65
  // % of the 300-pixel bar shows 195 pixels. The bar is added after its frame so that it lies on
  // top.
  bar->SetMidpoint(Vec2(0, 0));
  bar->SetBarChangeRate(Vec2(1, 0));
  bar->SetPercentage(65.f);
  bar->SetPosition(480, 330);
  scene->AddChild(bar);
  Caption(scene, "progress 65 %", Vec2(480, 290));

  // Stripes clipped to a round stencil (to its opaque bounds).
  ClippingNode* clip = ClippingNode::Create(Sprite::CreateWithSpriteFrameName("stencil.png"));
  // As a share of full alpha this is about 13 of 255, which leaves out the empty corners of the
  // stencil's square image but keeps nearly all of its soft rim.
  clip->SetAlphaThreshold(0.05f);
  clip->SetPosition(130, 260);
  // The 128-pixel square reaches at least 64 pixels from its centre in every direction, so it
  // covers the stencil's 48-pixel radius at any rotation.
  Sprite* stripes = Sprite::CreateWithSpriteFrameName("stripes.png");
  stripes->SetRotation(15.f);
  clip->AddChild(stripes);
  scene->AddChild(clip);
  Caption(scene, "clipped sprite", Vec2(130, 185));

  // Lines: a guide with a dark outline under a bright line, and circles.
  DrawNode* outline = DrawNode::Create();
  DrawNode* guide = DrawNode::Create();
  // Both nodes share order 20, and the outline goes in first, so that every dark shape lies under
  // every bright one, even where two lines cross.
  scene->AddChild(outline, 20);
  scene->AddChild(guide, 20);
  Vec2 from(720, 220), ghost(860, 330), away(930, 400);
  for (DrawNode* node : {outline, guide}) {
    bool top = node == guide;
    float width = top ? 2.f : 4.f;
    Color4F colour = top ? Color4F(1, 1, 1, 1) : Color4F(0.25f, 0.25f, 0.25f, 1);
    node->DrawSegment(from, ghost, width, colour);
    // The circle call below passes no width, unlike the one after the loop, so the node's own line
    // width has to be set first.
    node->SetLineWidth(width);
    node->DrawCircle(ghost, 11.f, 0.f, 36, false, colour);
    // Only the bright pass turns this last leg red; the wider dark pass keeps its grey and still
    // shows as a rim.
    node->DrawSegment(ghost, away, width, top ? Color4F(1, 0, 0, 1) : colour);
  }
  guide->DrawCircle(Vec2(760, 330), 30.f, 0.f, 8, true, 3.f, Color4F(0.3f, 0.8f, 1, 1));
  Caption(scene, "lines", Vec2(820, 185));

  // Particles in a batch node, run for a second and a half.
  ParticleSystem* sparks = ParticleSystem::Create("sparks.plist");
  // If the effect fails to load, the scene is drawn without sparks rather than abandoned.
  if (sparks) {
    // The batch takes the effect's own texture, and its 500 places exceed the 160 particles that
    // sparks.plist allows.
    ParticleBatchNode* batch = ParticleBatchNode::Create(sparks->GetTexture(), 500);
    sparks->SetPosition(480, 80);
    // A fixed seed, together with the fixed time step in main, keeps the sparks in the same places
    // from run to run.
    sparks->SetRandomSeed(2024);
    batch->AddChild(sparks);
    scene->AddChild(batch, 5);
  }
  Caption(scene, "particles", Vec2(480, 30));
}

}  // namespace

// Returns 2 for wrong usage and 1 for a failed run. Once the temporary folder exists, failures
// only set `status`, and later stages test it, so that control still reaches the cleanup at the
// end.
int main(int argc, char** argv) {
  std::string out;
  OffscreenHost::Mode mode = OffscreenHost::Mode::Auto;
  // When both mode switches are given, the last one wins. An unknown option or a second output
  // path prints the usage.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--software") == 0) {
      mode = OffscreenHost::Mode::Software;
    } else if (std::strcmp(argv[i], "--gles") == 0) {
      mode = OffscreenHost::Mode::Gles;
    } else if (argv[i][0] == '-' || !out.empty()) {
      std::fprintf(stderr, "usage: %s OUT.png [--software | --gles]\n", argv[0]);
      return 2;
    } else {
      out = argv[i];
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: %s OUT.png [--software | --gles]\n", argv[0]);
    return 2;
  }

  // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/testscene_XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("testscene: temporary folder");
    return 1;
  }
  std::string dir = pattern;
  std::string error;
  int status = 0;
  if (!testscene::WriteTestArt(dir, error)) {
    std::fprintf(stderr, "testscene: %s\n", error.c_str());
    status = 1;
  }
  // The sheet, font and particle files are asked for by bare name, so the root has to be set
  // before the first of them loads.
  FileUtils::Instance().SetPackageRoot(dir);
  std::unique_ptr<OffscreenHost> host;
  if (status == 0 && !SpriteFrameCache::Instance().AddSpriteFramesWithFile("sheet.plist")) {
    std::fprintf(stderr, "testscene: the sprite sheet did not load\n");
    status = 1;
  }
  if (status == 0) {
    host = OffscreenHost::Create(Size(kWidth, kHeight), mode);
    if (!host) {
      std::fprintf(stderr, "testscene: no offscreen renderer\n");
      status = 1;
    }
  }
  if (status == 0) {
    Director& director = Director::Instance();
    director.SetViewSize(Size(kWidth, kHeight));
    Scene* scene = Scene::Create();
    director.RunWithScene(scene);
    BuildScene(scene);
    // 90 steps of 1/60 s advance the scene by 1.5 s without waiting for a clock. That is longer
    // than the mean particle life of 1.2 s, so the spray has filled out.
    for (int frame = 0; frame < 90; ++frame) director.Step(1.f / 60.f);
    Renderer& renderer = host->GetRenderer();
    renderer.BeginFrame(Color4B(18, 60, 54, 255));
    director.DrawScene(renderer);
    renderer.EndFrame();
    if (!host->SavePng(out)) {
      std::fprintf(stderr, "testscene: cannot write %s\n", out.c_str());
      status = 1;
    } else {
      const RenderStats& stats = renderer.GetStats();
      std::printf("testscene: wrote %s (%s renderer, %d quads, %d as plain copies, %d triangle batches)\n",
                  out.c_str(), host->GetBackendName().c_str(), stats.quads, stats.fastQuads, stats.triangleBatches);
    }
    // A wrong frame name need not stop the drawing, so misses are counted at the end: the PNG
    // stays written, but the run reports failure.
    int missing = SpriteFrameCache::Instance().GetMissCount();
    if (missing > 0) {
      std::fprintf(stderr, "testscene: %d sprite frames were missing\n", missing);
      status = 1;
    }
    // Reset the director while the host is still alive, because the scene was drawn through the
    // host's renderer.
    director.Reset();
  }
  host.reset();
  // With an error code argument remove_all reports failure without throwing, and a folder left
  // behind does not change the exit status.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status;
}
