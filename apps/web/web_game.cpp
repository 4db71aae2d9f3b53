/*
 * Builds the browser's application, installing the mixer audio engine before the application is
 * constructed. The constructor links the application to the host, and the destructor shuts down
 * the shared HTTP client.
 */
#include "web_game.h"

#include "app/game_application.h"
#include "engine/audio/audio_engine.h"
#include "engine/backends/sdl/audio_mixer.h"
#include "engine/net/http_client.h"
#include "web_host.h"

namespace {

class CWebGameApplication : public GameApplication {
 public:
  explicit CWebGameApplication(CWebHost& host) { SetHostLink(&host); }
  ~CWebGameApplication() override { eng::HttpClient::Instance().Shutdown(); }
};

}  // namespace

std::unique_ptr<eng::Application> CreateWebGame(CWebHost& host) {
  eng::SetAudioEngine(std::make_unique<eng::MixerAudioEngine>());
  return std::make_unique<CWebGameApplication>(host);
}
