// Start-up: from a cold game (no sheets, textures or fonts cached) to the
// first frame after loading has built every screen, headless, once drawing
// into the null renderer and once into the offscreen renderer.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/game_application.h"
#include "core/game_kernel.h"
#include "engine/audio/audio_engine.h"
#include "engine/backends/null/null_renderer.h"
#include "engine/backends/sdl/offscreen_host.h"
#include "engine/draw/bmfont.h"
#include "engine/files/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/headless_runner.h"
#include "gui/gui_manager.h"

namespace {

// Tests each link before following it, so it can be polled while there is no kernel or GUI manager
// yet.
bool Built() {
  return g_pGameKernel && g_pGameKernel->GetGuiManager() && g_pGameKernel->GetGuiManager()->IsBuilt();
}

// These caches are shared by the whole process and outlive an iteration; unless emptied, every
// start after the first would be measured warm.
void ColdCaches() {
  eng::SpriteFrameCache::Instance().RemoveSpriteFrames();
  eng::TextureCache::Instance().RemoveAllTextures();
  eng::BMFont::PurgeCache();
}

void RunStartup(benchmark::State& state, eng::Renderer* renderer) {
  // mkdtemp fills in the X's in place, so this has to be a writable array. The one directory
  // serves every iteration.
  char pattern[] = "/tmp/pocket-order-bench-XXXXXX";
  std::string dataDir = mkdtemp(pattern);
  eng::FileUtils::Instance().SetPackageRoot(std::string(POCKET_BUILD_DIR) + "/package");
  eng::FileUtils::Instance().SetWritablePath(dataDir);
  eng::SetAudioEngine(nullptr);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ColdCaches();
    state.ResumeTiming();
    {
      eng::HeadlessRunner runner({960.f, 640.f});
      runner.SetRenderer(renderer);
      GameApplication app;
      runner.Launch(app);
      frames = 0;
      // The cap ends the wait if the screens never get built.
      while (!Built() && frames < 120) {
        runner.StepFrames(1);
        ++frames;
      }
      runner.StepFrames(1);  // the first frame with the menu up
      // Stopping the clock before the brace keeps the destruction of app, then runner, out of the
      // figures.
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  // Counts the last iteration only; built after 30 steps reads 31, the extra one being the menu
  // frame.
  state.counters["frames"] = frames + 1;
  std::filesystem::remove_all(dataDir);
}

void BM_StartupNullRenderer(benchmark::State& state) {
  eng::NullRenderer renderer;
  renderer.SetRecording(false);
  RunStartup(state, &renderer);
}
BENCHMARK(BM_StartupNullRenderer)->Unit(benchmark::kMillisecond)->Iterations(5);

// The host is created before the timed loop and must outlive RunStartup, which borrows its
// renderer.
void BM_StartupOffscreen(benchmark::State& state) {
  std::unique_ptr<eng::OffscreenHost> host = eng::OffscreenHost::Create({960.f, 640.f});
  if (!host) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  RunStartup(state, &host->GetRenderer());
}
BENCHMARK(BM_StartupOffscreen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
