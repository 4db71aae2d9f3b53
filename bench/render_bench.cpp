// What drawing costs, in process CPU time (all threads) per frame.
//
// 1. The scene graph against raw SDL: one frame of 300 sprites, 40 labels
//    and 10 line segments at 960x640 through the offscreen renderer, and the
//    same pictures drawn by raw SDL_RenderCopyEx calls. The two sides take
//    turns frame by frame (which goes first alternates), so both meet the
//    same machine; the ratio of their CPU times is what the scene graph costs
//    over plain SDL (goal: at most 1.2).
// 2. The real screens: the main menu, the stage select and a table in the
//    middle of a break, built by the game from the package and drawn as they
//    stand, into the null renderer (the scene graph's own work) and into the
//    offscreen renderer (the pictures too), so that a drawing regression on
//    a screen shows (goal: a 60 Hz frame, 16.7 ms, offscreen). On the way,
//    the host calls of an idle second at the main menu (goal: at most one a
//    frame).
//
// SDL_RENDER_DRIVER=software measures the software renderer where GL ES
// would be used otherwise.

#include <SDL2/SDL.h>
#include <box2d/box2d.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "core/game_kernel.h"
#include "engine/audio/audio_engine.h"
#include "engine/backends/null/audio_null.h"
#include "engine/backends/null/null_renderer.h"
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
#include "engine/runner/headless_runner.h"
#include "engine/scene/scene.h"
#include "gui/gui_manager.h"
#include "platform/platform_bridge.h"
#include "platform/scripted_host.h"
#include "table/body_sprite.h"
#include "table/world_layer.h"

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

// CPU time of the whole process (the renderer's threads included), ms.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void DrawSceneGraphFrame() {
  Renderer& renderer = g_bench->host->GetRenderer();
  renderer.BeginFrame(Color4B(0, 40, 30, 255));
  Director::Instance().DrawScene(renderer);
  renderer.EndFrame();
  g_bench->host->Finish();
}

void DrawRawSdlFrame() {
  SDL_Renderer* sdl = g_bench->host->GetRawRenderer();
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

// One iteration is one frame of each side, in turns; each repetition
// reports both sides' mean CPU time per frame and their ratio.
void BM_SceneGraphAgainstRawSdl(benchmark::State& state) {
  double sceneMs = 0, rawMs = 0;
  int64_t frames = 0;
  DrawSceneGraphFrame();  // uploads, outside the figures
  DrawRawSdlFrame();
  for (auto _ : state) {
    const bool sceneFirst = frames % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool scene = (side == 0) == sceneFirst;
      const double start = ProcessCpuMs();
      scene ? DrawSceneGraphFrame() : DrawRawSdlFrame();
      (scene ? sceneMs : rawMs) += ProcessCpuMs() - start;
    }
    ++frames;
  }
  if (frames == 0 || rawMs <= 0) return;
  state.counters["scene_ms"] = sceneMs / static_cast<double>(frames);
  state.counters["raw_ms"] = rawMs / static_cast<double>(frames);
  state.counters["ratio"] = sceneMs / rawMs;
  state.counters["quads"] = g_bench->host->GetRenderer().GetStats().quads;
}

BENCHMARK(BM_SceneGraphAgainstRawSdl)->Unit(benchmark::kMillisecond)->Repetitions(9)->MeasureProcessCPUTime();

// ---- The real screens ----

enum class Screen { Menu, Stage, Table };
constexpr uint32_t kCrowdedLevel = 299;  // level 300: 23 balls and items
constexpr const char* kScreenNames[] = {"MainMenu", "StageSelect", "TableMidBreak"};

// The game, built from the package once and moved from screen to screen
// (menu, then stage select, then a table) as the cases ask.
struct Game {
  CScriptedHost host;  // clocks and a login answer, recording every call
  double hostCallsPerIdleFrame = -1;
  int mostHostCallsInAFrame = -1;
  std::unique_ptr<HeadlessRunner> runner;
  std::unique_ptr<GameApplication> app;
  std::unique_ptr<OffscreenHost> offscreen;
  NullRenderer null{Size(kWidth, kHeight)};
  Screen shown = Screen::Menu;
  std::string dataDir;
  bool ok = false;
};
Game* g_game = nullptr;

CGuiManager* Gui() { return g_pGameKernel ? g_pGameKernel->GetGuiManager() : nullptr; }

Game* GameAt(Screen screen) {
  if (!g_game) {
    g_game = new Game();
    char pattern[] = "/tmp/render_bench_game_XXXXXX";
    const char* dir = mkdtemp(pattern);
    g_game->dataDir = dir ? dir : "/tmp";
    FileUtils::Instance().SetPackageRoot(std::string(POCKET_BUILD_DIR) + "/package");
    FileUtils::Instance().SetWritablePath(g_game->dataDir);
    SetAudioEngine(std::make_unique<NullAudioEngine>());
    g_game->runner = std::make_unique<HeadlessRunner>(Size(kWidth, kHeight));
    // No network clock: the stage select then opens without the daily
    // reward dialog over it.
    g_game->host.SetMachineTimeMs(200000ull * 1000);
    g_game->host.SetAnswer(kHostFacebookActivity, "C2JFacebookIsLogin", "()Z", false);
    g_game->app = std::make_unique<GameApplication>();
    g_game->app->SetHostLink(&g_game->host);
    g_game->runner->Launch(*g_game->app);
    for (int i = 0; i < 60 && !(Gui() && Gui()->IsBuilt()); ++i) g_game->runner->StepFrames(1);
    g_game->runner->StepFrames(120);  // the menu's entry animations end
    // What an idle second at the main menu asks of the host.
    size_t calls = 0;
    for (int i = 0; i < 60; ++i) {
      g_game->host.ClearCalls();
      g_game->runner->StepFrames(1);
      calls += g_game->host.GetCalls().size();
      g_game->mostHostCallsInAFrame = std::max(g_game->mostHostCallsInAFrame, static_cast<int>(g_game->host.GetCalls().size()));
    }
    g_game->hostCallsPerIdleFrame = static_cast<double>(calls) / 60.0;
    g_game->offscreen = OffscreenHost::Create(Size(kWidth, kHeight));
    g_game->null.SetRecording(false);
    g_game->ok = Gui() && Gui()->IsBuilt() && g_game->offscreen;
  }
  Game& game = *g_game;
  if (!game.ok || screen == game.shown) return game.ok ? &game : nullptr;
  if (screen == Screen::Stage && game.shown == Screen::Menu) {
    Gui()->ShowStageLayer();
    game.runner->StepFrames(120);
  } else if (screen == Screen::Table) {
    // The last level, the most crowded table of the game.
    Gui()->StartGame(kCrowdedLevel);
    game.runner->StepFrames(60);
    CGuiWorldLayer* world = GameWorld();
    if (!world || !world->m_pWhiteBall) return nullptr;
    // The white ball at the nearest coloured ball, hard, and three quarters
    // of a second of the break.
    b2Body* white = world->m_pWhiteBall->m_pBody;
    b2Vec2 aim(1.f, 0.f);
    float nearest = 1e9f;
    for (const CBodySprite* ball : world->m_vBodySprites) {
      if (ball == world->m_pWhiteBall || !IsBallKind(ball->m_eType)) continue;
      b2Vec2 d = ball->m_pBody->GetPosition() - white->GetPosition();
      if (d.Length() < nearest) {
        nearest = d.Length();
        aim = (1.f / d.Length()) * d;
      }
    }
    const float speed = 900.f / 32.f;  // design pixels a second, in metres
    world->ApplyWhiteBallImpulse(white->GetMass() * speed * aim, white->GetPosition());
    game.runner->StepFrames(45);
  } else {
    return nullptr;  // screens are visited in order
  }
  game.shown = screen;
  return &game;
}

// Draws the screen as it stands, frame after frame; nothing is stepped.
void BM_Screen(benchmark::State& state, Screen screen, bool offscreen) {
  Game* game = GameAt(screen);
  if (!game) {
    state.SkipWithError("the game did not reach this screen");
    return;
  }
  Renderer& renderer = offscreen ? game->offscreen->GetRenderer() : static_cast<Renderer&>(game->null);
  auto frame = [&] {
    renderer.BeginFrame(Color4B(0, 0, 0, 255));
    Director::Instance().DrawScene(renderer);
    renderer.EndFrame();
    if (offscreen) game->offscreen->Finish();
  };
  frame();  // uploads and decodes, outside the figures
  if (const char* dir = std::getenv("RENDER_BENCH_SHOTS"); dir && offscreen) {
    // To see what is measured: RENDER_BENCH_SHOTS=DIR writes each screen there.
    game->offscreen->SavePng(std::string(dir) + "/" + kScreenNames[static_cast<int>(screen)] + ".png");
  }
  for (auto _ : state) frame();
  state.counters["quads"] = renderer.GetStats().quads;
}

// Prints the usual table and, at the end, the ratio of the two medians.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
        for (const auto& counter : run.counters) counters[run.run_name.function_name + "." + counter.first] = counter.second;
      }
    }
  }
  std::map<std::string, double> medians;    // CPU time per iteration, ms
  std::map<std::string, double> counters;  // "name.counter" -> median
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
  for (Screen screen : {Screen::Menu, Screen::Stage, Screen::Table}) {
    for (bool offscreen : {false, true}) {
      std::string name = std::string("BM_") + kScreenNames[static_cast<int>(screen)] + (offscreen ? "_Offscreen" : "_Null");
      benchmark::RegisterBenchmark(name.c_str(), BM_Screen, screen, offscreen)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->MeasureProcessCPUTime();
    }
  }
  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string pair = "BM_SceneGraphAgainstRawSdl";
  if (reporter.counters.count(pair + ".ratio")) {
    std::printf("scene graph against raw sdl: %.3f ms against %.3f ms a frame, ratio %.3f (process CPU, interleaved; goal <= 1.2)\n",
                reporter.counters[pair + ".scene_ms"], reporter.counters[pair + ".raw_ms"], reporter.counters[pair + ".ratio"]);
  }
  for (const char* screen : kScreenNames) {
    const std::string base = std::string("BM_") + screen;
    if (!reporter.medians.count(base + "_Null")) continue;
    std::printf("screen %s: %.3f ms null, %.3f ms offscreen a frame (process CPU; goal offscreen <= 16.7 ms)\n", screen,
                reporter.medians[base + "_Null"], reporter.medians[base + "_Offscreen"]);
  }
  if (g_game && g_game->hostCallsPerIdleFrame >= 0) {
    std::printf("host calls per idle frame: %.2f at the main menu, at most %d in one (goal <= 1)\n",
                g_game->hostCallsPerIdleFrame, g_game->mostHostCallsInAFrame);
  }
  if (g_game) {
    g_game->app.reset();
    g_game->runner.reset();
    g_game->offscreen.reset();
    SetAudioEngine(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(g_game->dataDir, ignored);
  }
  Director::Instance().Reset();
  g_bench->host.reset();
  benchmark::Shutdown();
  return 0;
}
