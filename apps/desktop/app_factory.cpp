#include "app_factory.h"

#include <cstdlib>

#include "core/game_application.h"
#include "engine/audio/audio_engine.h"
#include "engine/backends/sdl/audio_mixer.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/net/http_client.h"
#include "gui/gui_manager.h"
#include "platform/desktop_host.h"
#include "platform/time_source.h"

namespace launcher {
namespace {

// The game as the desktop runs it. The host lives as long as the game.
class DesktopGameApplication : public GameApplication {
 public:
  explicit DesktopGameApplication(const LaunchOptions& options) : m_fakeClock(options.fakeClock) {
    if (options.fakeClock >= 0) m_host.UseFakeClock(options.fakeClock);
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
    // the fake clock draws them from the fake start instead, so that a
    // script plays the same table every time.
    if (m_fakeClock >= 0) srand48(static_cast<long>(m_fakeClock));
    // The fake clock advances by one frame per step; the real one just runs.
    eng::Director::Instance().GetScheduler().Schedule([this](float) { m_host.OnFrame(); }, this,
                                                      "desktop-host-clock");
    return true;
  }

 private:
  CDesktopHost m_host;
  double m_fakeClock;
};

}  // namespace

std::unique_ptr<eng::Application> CreateApplication(const LaunchOptions& options) {
  if (options.headless) {
    eng::SetAudioEngine(nullptr);  // silent
  } else {
    eng::SetAudioEngine(std::make_unique<eng::MixerAudioEngine>());
  }
  return std::make_unique<DesktopGameApplication>(options);
}

}  // namespace launcher
