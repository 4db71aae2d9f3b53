// The browser build's entry point: the package preloaded at /package, the
// player's data in /data (kept in IndexedDB), the game on the web host,
// drawn into the page's canvas at the display's pixels.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/files/file_utils.h"
#include "engine/platform/application.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "platform/platform_bridge.h"
#include "web_game.h"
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

WebGame* g_pWebGame = nullptr;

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

float Median(const CFrameTimes& times) { return times.Quantile(0.5f); }

// clang-format off
EM_JS(void, ShowProblem, (const char* text), {
  if (Module.pocketProblem) Module.pocketProblem(UTF8ToString(text));
});
// clang-format on

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* pocket_web_scene_dump() {
  static std::string dump;
  dump = eng::DumpSceneToString(eng::Director::Instance().GetRunningScene());
  return dump.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pocket_web_stats_json() {
  static std::string json;
  if (!g_pWebGame) return "{}";
  const CWebLoop& loop = g_pWebGame->loop;
  eng::Size view = eng::Director::Instance().GetViewSize();
  char text[640];
  std::snprintf(text, sizeof text,
                "{\"frames\":%llu,\"steps\":%llu,\"firstMenuFrameMs\":%.1f,\"viewWidth\":%.0f,"
                "\"viewHeight\":%.0f,\"tickCount\":%zu,\"tickMedianMs\":%.3f,\"tickP95Ms\":%.3f,"
                "\"intervalMedianMs\":%.3f,\"intervalP95Ms\":%.3f,\"linksOpened\":%d}",
                static_cast<unsigned long long>(loop.GetFramesDrawn()),
                static_cast<unsigned long long>(loop.GetSteps()), loop.GetFirstMenuFrameMs(), view.width,
                view.height, loop.GetTickTimes().samples.size(), Median(loop.GetTickTimes()),
                loop.GetTickTimes().Quantile(0.95f), Median(loop.GetTickIntervals()),
                loop.GetTickIntervals().Quantile(0.95f), g_pWebGame->host.GetOpenedLinkCount());
  json = text;
  return json.c_str();
}

// The bridge's link operation, as the game's buttons call it: the browser
// test checks which addresses open a tab.
EMSCRIPTEN_KEEPALIVE void pocket_web_show_url(const char* url) {
  if (gMain) gMain->OrraShowUrl(url);
}

EMSCRIPTEN_KEEPALIVE void pocket_web_clear_frame_times() {
  if (g_pWebGame) g_pWebGame->loop.ClearFrameTimes();
}

}  // extern "C"

int main() {
  eng::FileUtils& files = eng::FileUtils::Instance();
  files.SetPackageRoot("/package");
  web::UseBrowserStorage();

  // Lives as long as the page.
  g_pWebGame = new WebGame();
  if (!g_pWebGame->loop.Open(SizeFromPage())) {
    ENG_LOG_ERROR("web: the canvas cannot be drawn on (no WebGL?)");
    ShowProblem("This browser cannot draw the game: WebGL is off or missing.");
    return 1;
  }
  g_pWebGame->app = CreateWebGame(g_pWebGame->host);
  if (!g_pWebGame->loop.Run(*g_pWebGame->app)) {
    ENG_LOG_ERROR("web: the game did not start");
    ShowProblem("The game did not start.");
    return 1;
  }
  return 0;
}
