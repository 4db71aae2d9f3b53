// One frame of 300 sprites, 40 labels and 10 line segments at 960x640
// through the offscreen renderer, against the same pictures drawn by raw
// SDL_RenderCopyEx calls in the same run. The ratio of the two medians is
// what the scene graph costs over plain SDL (goal: at most 1.2).
//
// SDL_RENDER_DRIVER=software measures the software renderer instead of GL ES.

#include <SDL2/SDL.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/offscreen_host.h"
#include "engine/backends/sdl/sdl_renderer.h"
#include "engine/core/director.h"
#include "engine/draw/draw_node.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"

using namespace eng;

namespace {

constexpr float kWidth = 960.f, kHeight = 640.f;

// A raw SDL draw, prepared once.
struct RawCopy {
  SDL_Texture* texture;
  SDL_Rect source;
  SDL_FRect dest;
  double angle;
  SDL_Color tint;
};

struct Bench {
  std::unique_ptr<OffscreenHost> host;
  Scene* scene = nullptr;
  std::vector<RawCopy> copies;
  std::vector<SDL_Vertex> lines;
  std::string dir;
};

Bench* g_bench = nullptr;

// Eight 48x48 balls in a sheet, and a 16-glyph font of 12x18 blocks.
void WriteArt(const std::string& dir) {
  Image sheet(256, 128);
  std::string plist = "<plist><dict><key>frames</key><dict>";
  for (int i = 0; i < 8; ++i) {
    int x = (i % 4) * 64, y = (i / 4) * 64;
    for (int py = 0; py < 48; ++py)
      for (int px = 0; px < 48; ++px) {
        float dx = px - 23.5f, dy = py - 23.5f;
        if (dx * dx + dy * dy < 24 * 24)
          sheet.SetPixel(x + px, y + py, Color4B(static_cast<uint8_t>(40 + 25 * i), 120, static_cast<uint8_t>(250 - 25 * i), 255));
      }
    plist += "<key>ball" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" + std::to_string(x) + "," +
             std::to_string(y) + "},{48,48}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
             "<key>sourceSize</key><string>{48,48}</string></dict>";
  }
  plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
           "<string>balls.png</string></dict></dict></plist>";
  WritePngFile(dir + "/balls.png", sheet);
  FILE* f = std::fopen((dir + "/balls.plist").c_str(), "wb");
  std::fputs(plist.c_str(), f);
  std::fclose(f);

  Image page(256, 32);
  std::string fnt = "common lineHeight=20 base=16 scaleW=256 scaleH=32 pages=1\npage id=0 file=\"font_0.png\"\n";
  const std::string glyphs = "0123456789SCORE:";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    page.FillRect(static_cast<int>(i) * 14, 0, 12, 18, Color4B(255, 255, 255, 255));
    fnt += "char id=" + std::to_string(static_cast<int>(glyphs[i])) + " x=" + std::to_string(i * 14) +
           " y=0 width=12 height=18 xoffset=0 yoffset=1 xadvance=13 page=0\n";
  }
  WritePngFile(dir + "/font_0.png", page);
  f = std::fopen((dir + "/font.fnt").c_str(), "wb");
  std::fputs(fnt.c_str(), f);
  std::fclose(f);
}

Bench* SetUp() {
  auto* bench = new Bench();
  char pattern[] = "/tmp/render_bench_XXXXXX";
  bench->dir = mkdtemp(pattern);
  WriteArt(bench->dir);
  FileUtils::Instance().SetPackageRoot(bench->dir);
  SpriteFrameCache::Instance().AddSpriteFramesWithFile("balls.plist");
  bench->host = OffscreenHost::Create(Size(kWidth, kHeight));
  Director::Instance().SetViewSize(Size(kWidth, kHeight));
  bench->scene = Scene::Create();
  Director::Instance().RunWithScene(bench->scene);
  SdlRenderer& sdl = bench->host->GetSdlRenderer();

  for (int i = 0; i < 300; ++i) {
    Sprite* sprite = Sprite::CreateWithSpriteFrameName("ball" + std::to_string(i % 8) + ".png");
    float x = 30.f + static_cast<float>((i * 37) % 900), y = 30.f + static_cast<float>((i * 53) % 580);
    float rotation = static_cast<float>((i * 29) % 360), scale = 0.6f + 0.1f * static_cast<float>(i % 5);
    uint8_t opacity = static_cast<uint8_t>(i % 3 == 0 ? 160 : 255);
    sprite->SetPosition(x, y);
    sprite->SetRotation(rotation);
    sprite->SetScale(scale);
    sprite->SetOpacity(opacity);
    bench->scene->AddChild(sprite);
    // The same picture as a hand-written SDL game would draw it.
    const SpriteFrame* frame = sprite->GetSpriteFrame();
    const Rect& r = frame->GetRect();
    float size = 48.f * scale;
    bench->copies.push_back({sdl.GetSdlTexture(*frame->GetTexture()),
                             SDL_Rect{static_cast<int>(r.MinX()), static_cast<int>(r.MinY()), 48, 48},
                             SDL_FRect{x - size / 2, kHeight - y - size / 2, size, size}, rotation,
                             SDL_Color{255, 255, 255, opacity}});
  }
  for (int i = 0; i < 40; ++i) {
    LabelBMFont* label = LabelBMFont::Create("SCORE:" + std::to_string(100000 + i * 7919), "font.fnt");
    float x = 120.f + static_cast<float>((i % 4) * 240), y = 40.f + static_cast<float>((i / 4) * 60);
    label->SetPosition(x, y);
    label->SetColor(Color3B{230, 197, 126});
    bench->scene->AddChild(label);
    Size content = label->GetContentSize();
    for (const auto& glyph : label->GetGlyphs()) {
      float left = x - content.width / 2 + glyph.local.MinX();
      float top = kHeight - (y - content.height / 2 + glyph.local.MaxY());
      bench->copies.push_back({sdl.GetSdlTexture(*label->GetFont()->GetPage(0)),
                               SDL_Rect{static_cast<int>(glyph.source.MinX()), static_cast<int>(glyph.source.MinY()),
                                        static_cast<int>(glyph.source.size.width),
                                        static_cast<int>(glyph.source.size.height)},
                               SDL_FRect{left, top, glyph.local.size.width, glyph.local.size.height}, 0.0,
                               SDL_Color{230, 197, 126, 255}});
    }
  }
  DrawNode* lines = DrawNode::Create();
  for (int i = 0; i < 10; ++i) {
    Vec2 from(50.f + 80.f * static_cast<float>(i), 600.f), to(120.f + 80.f * static_cast<float>(i), 400.f);
    lines->DrawSegment(from, to, 4.f, Color4F(1, 1, 1, 1));
  }
  bench->scene->AddChild(lines);
  for (const Vertex& v : lines->GetTriangles()) {
    bench->lines.push_back(SDL_Vertex{SDL_FPoint{v.position.x, kHeight - v.position.y},
                                      SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a}, SDL_FPoint{0, 0}});
  }
  return bench;
}

void BM_SceneGraphFrame(benchmark::State& state) {
  Renderer& renderer = g_bench->host->GetRenderer();
  for (auto _ : state) {
    renderer.BeginFrame(Color4B(0, 40, 30, 255));
    Director::Instance().DrawScene(renderer);
    renderer.EndFrame();
    g_bench->host->Finish();
  }
  state.counters["quads"] = renderer.GetStats().quads;
  state.counters["copies"] = renderer.GetStats().fastQuads;
}

void BM_RawSdlFrame(benchmark::State& state) {
  SDL_Renderer* sdl = g_bench->host->GetRawRenderer();
  for (auto _ : state) {
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 40, 30, 255);
    SDL_RenderClear(sdl);
    for (const RawCopy& c : g_bench->copies) {
      SDL_SetTextureColorMod(c.texture, c.tint.r, c.tint.g, c.tint.b);
      SDL_SetTextureAlphaMod(c.texture, c.tint.a);
      SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
      SDL_RenderCopyExF(sdl, c.texture, &c.source, &c.dest, c.angle, nullptr, SDL_FLIP_NONE);
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl, nullptr, g_bench->lines.data(), static_cast<int>(g_bench->lines.size()), nullptr, 0);
    g_bench->host->Finish();
  }
  state.counters["copies"] = static_cast<double>(g_bench->copies.size());
}

BENCHMARK(BM_SceneGraphFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->UseRealTime();
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->UseRealTime();

// Prints the usual table and, at the end, the ratio of the two medians.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_bench = SetUp();
  if (!g_bench->host) {
    std::fprintf(stderr, "render_bench: no offscreen renderer\n");
    return 1;
  }
  std::printf("renderer: %s\n", g_bench->host->GetBackendName().c_str());
  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double scene = reporter.medians["BM_SceneGraphFrame"], raw = reporter.medians["BM_RawSdlFrame"];
  if (scene > 0 && raw > 0) {
    std::printf("median frame: scene graph %.3f ms, raw SDL %.3f ms, ratio %.3f (goal <= 1.2)\n", scene, raw,
                scene / raw);
  }
  Director::Instance().Reset();
  g_bench->host.reset();
  benchmark::Shutdown();
  return 0;
}
