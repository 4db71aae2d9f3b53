#pragma once
// The whole game, headless: the real GameApplication on a headless runner,
// the null audio engine that records plays, the scripted host with settable
// clocks, the built package and a fresh writable directory per harness.
//
//   GameHarness game;            // 960x640 unless told otherwise
//   game.LaunchAndLoad();        // runs frames until every screen is built
//   game.runner.Tap({480, 100});
//   game.runner.StepFrames(60);

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_application.h"
#include "core/game_kernel.h"
#include "data/data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/backends/null/audio_null.h"
#include "engine/files/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/runner/headless_runner.h"
#include "gui/gui_manager.h"
#include "platform/scripted_host.h"
#include "support/built_package.h"

class GameHarness {
 public:
  explicit GameHarness(eng::Size view = {960.f, 640.f}) : runner(view) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/pocket-order-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    dataDir = dir ? dir : "/tmp";
    eng::FileUtils& files = eng::FileUtils::Instance();
    files.SetWritablePath(dataDir);
    files.SetPackageRoot(PackageDir());
    auto nullAudio = std::make_unique<eng::NullAudioEngine>();
    audio = nullAudio.get();
    eng::SetAudioEngine(std::move(nullAudio));
    host.SetMachineTimeMs(1000000);
    host.SetNetworkTimeMs(1700000000000ull);
    host.SetWallClock(1700000000);
  }

  ~GameHarness() {
    app.reset();
    eng::SetAudioEngine(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  static std::string PackageDir() { return table_harness::BuiltPackage(); }

  // Creates the application (which becomes gMain) and launches it.
  void Launch() {
    app = std::make_unique<GameApplication>();
    app->SetHostLink(&host);
    runner.Launch(*app);
  }

  // Launches and runs frames until the screen manager has built the screens.
  void LaunchAndLoad(int maxFrames = 60) {
    Launch();
    for (int i = 0; i < maxFrames && !Loaded(); ++i) runner.StepFrames(1);
    ASSERT_TRUE(Loaded()) << "loading did not finish within " << maxFrames << " frames";
  }

  bool Loaded() const {
    return g_pGameKernel && g_pGameKernel->GetGuiManager() && g_pGameKernel->GetGuiManager()->IsBuilt();
  }

  CDataManager& Data() { return *g_pGameKernel->GetDataManager(); }
  CGuiManager& Gui() { return *g_pGameKernel->GetGuiManager(); }

  eng::HeadlessRunner runner;
  CScriptedHost host;
  eng::NullAudioEngine* audio = nullptr;
  std::unique_ptr<GameApplication> app;
  std::string dataDir;
};
