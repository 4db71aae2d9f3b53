#include "app_factory.h"

#include <cstdlib>

#include "app/game_application.h"
#include "core/game_kernel.h"
#include "data/data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/backends/sdl/audio_mixer.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/net/http_client.h"
#include "gui/gui_manager.h"
#include "platform/desktop_host.h"
#include "platform/time_source.h"
#include "table/world_layer.h"

namespace launcher {
namespace {

// The game as the desktop runs it. The host lives as long as the game.
class DesktopGameApplication : public GameApplication, public DesktopGame {
 public:
  DesktopGameApplication(const LaunchOptions& options, RunControl& control)
      : m_fakeClock(options.fakeClock), m_seed(options.seed) {
    if (options.fakeClock >= 0) {
      m_host.UseFakeClock(options.fakeClock,
                          options.fakeNetworkClock >= 0 ? options.fakeNetworkClock : options.fakeClock);
    }
    m_host.SetQuitOffer([&control] { control.OfferQuit(); });
    SetHostLink(&m_host);
    CGuiManager::SetStartLevelAfterLoading(static_cast<int>(options.level));
    if (!options.timeUrl.empty()) SetNetworkTimeUrl(options.timeUrl);
  }

  ~DesktopGameApplication() override {
    eng::Director::Instance().GetScheduler().UnscheduleAllCallbacks(this);
    eng::HttpClient::Instance().Shutdown();
  }

  bool ApplicationDidFinishLaunching() override {
    if (!GameApplication::ApplicationDidFinishLaunching()) return false;
    // The game seeds the moving pocket items from the wall clock; a run on
    // the fake clock draws them from the fake start (or the seed it is
    // given) instead, so that a script plays the same table every time.
    if (m_seed >= 0) {
      srand48(static_cast<long>(m_seed));
    } else if (m_fakeClock >= 0) {
      srand48(static_cast<long>(m_fakeClock));
    }
    // The fake clock advances by one frame per step; the real one just runs.
    eng::Director::Instance().GetScheduler().Schedule([this](float) { m_host.OnFrame(); }, this,
                                                      "desktop-host-clock");
    return true;
  }

  // The wheel and the arrows work the table's fine wheel, P its pause
  // button; on any other screen they do nothing.
  void OnWheel(int notches) override {
    if (CGuiWorldLayer* world = GameWorld()) world->TurnTuneWheel(notches);
  }

  void OnKey(DesktopKey key) override {
    CGuiWorldLayer* world = GameWorld();
    if (!world) return;
    switch (key) {
      case DesktopKey::Left: world->TurnTuneWheel(-1); break;
      case DesktopKey::Right: world->TurnTuneWheel(1); break;
      case DesktopKey::P: world->PressPauseKey(); break;
    }
  }

  void SaveBeforeQuit() override {
    CDataManager* data = g_pGameKernel ? g_pGameKernel->GetDataManager() : nullptr;
    // Before loading finished there is nothing of this run to keep, and the
    // file on disk is the player's progress.
    if (data && data->IsLoaded()) data->SaveUserData();
  }

 private:
  CDesktopHost m_host;
  double m_fakeClock;
  int64_t m_seed;
};

}  // namespace

std::unique_ptr<eng::Application> CreateApplication(const LaunchOptions& options, RunControl& control) {
  if (options.headless) {
    eng::SetAudioEngine(nullptr);  // silent
  } else {
    eng::SetAudioEngine(std::make_unique<eng::MixerAudioEngine>());
  }
  return std::make_unique<DesktopGameApplication>(options, control);
}

}  // namespace launcher
