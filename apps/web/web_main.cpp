// The browser build's entry point: the package preloaded at /package, the
// player's data in /data (kept in IndexedDB), the game on the web host,
// drawn into the page's canvas at the display's pixels.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/platform/application.h"
#include "web_game.h"
#include "web_hook.h"
#include "web_host.h"
#include "web_loop.h"
#include "web_storage.h"

namespace {

// Larger canvases cost fill rate for no visible gain; the scene is drawn at
// most this wide (or high) and scaled up.
constexpr float kMaxViewSide = 2560.f;
constexpr float kSmallestSide = 64.f;
// The shapes the screens are laid out and checked for, 4:3 to 16:9; a
// window outside them gets the nearest and letterboxes.
constexpr float kNarrowestAspect = 4.f / 3.f;
constexpr float kWidestAspect = 16.f / 9.f;

struct WebGame {
  CWebHost host;
  CWebLoop loop;
  std::unique_ptr<eng::Application> app;
};

// The canvas fills the window (index.html); the scene takes its size in
// device pixels, so that a phone in landscape gets the whole screen, within
// the shapes the screens are made for.
CWebLoop::Options SizeFromPage() {
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  if (cssWidth < kSmallestSide || cssHeight < kSmallestSide) {
    cssWidth = 960.0;
    cssHeight = 640.0;
  }
  double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 4.0);
  float width = static_cast<float>(std::round(cssWidth * ratio));
  float height = static_cast<float>(std::round(cssHeight * ratio));
  if (width > height * kWidestAspect) width = std::round(height * kWidestAspect);
  if (width < height * kNarrowestAspect) height = std::round(width / kNarrowestAspect);
  float longest = std::max(width, height);
  if (longest > kMaxViewSide) {
    width = std::round(width * kMaxViewSide / longest);
    height = std::round(height * kMaxViewSide / longest);
  }
  CWebLoop::Options options;
  options.viewSize = eng::Size(width, height);
  options.windowSize = eng::Size(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
  return options;
}

// clang-format off
EM_JS(void, ShowProblem, (const char* text), {
  if (Module.pocketProblem) Module.pocketProblem(UTF8ToString(text));
});
// clang-format on

}  // namespace

int main() {
  eng::FileUtils& files = eng::FileUtils::Instance();
  files.SetPackageRoot("/package");
  web::UseBrowserStorage();

  // Lives as long as the page.
  auto* game = new WebGame();
  web::SetHookTarget(&game->loop, &game->host);
  if (!game->loop.Open(SizeFromPage())) {
    ENG_LOG_ERROR("web: the canvas cannot be drawn on (no WebGL?)");
    ShowProblem("This browser cannot draw the game: WebGL is off or missing.");
    return 1;
  }
  game->app = CreateWebGame(game->host);
  if (!game->loop.Run(*game->app)) {
    ENG_LOG_ERROR("web: the game did not start");
    ShowProblem("The game did not start.");
    return 1;
  }
  return 0;
}
