/*
 * Gives the page C functions to inspect the running game and to send requests through its HTTP
 * client. SetHookTarget supplies the loop and host for the statistics; the scene dump, links and
 * requests work without it. Strings are returned as pointers into storage kept here, so the page
 * has to copy the text before it calls the same function again. A request is a numbered probe:
 * start it, poll its result by number, cancel it if need be.
 */
#include "web_hook.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/director.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "platform/platform_bridge.h"
#include "web_host.h"
#include "web_loop.h"

namespace web {
namespace {

// Not owned: whoever calls SetHookTarget keeps both objects alive or sets the pointers back to
// null, which the functions below check for.
const CWebLoop* g_pLoop = nullptr;
const CWebHost* g_pHost = nullptr;

// A request the page made through the engine's client: its handle while it
// runs, then its answer as JSON.
struct Probe {
  eng::HttpRequestHandle handle;
  std::string result;
};

std::map<int, Probe>& Probes() {
  static std::map<int, Probe> probes;
  return probes;
}

// A JSON string literal of `text` (bytes outside ASCII as \u00XX).
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// When the headers hold no line break, find gives npos and their whole text becomes the status
// line.
std::string ResponseJson(const eng::HttpResponse& r) {
  return "{\"succeeded\":" + std::string(r.succeeded ? "true" : "false") +
         ",\"status\":" + std::to_string(r.statusCode) + ",\"error\":" + Quote(eng::HttpErrorName(r.error)) +
         ",\"date\":" + Quote(r.GetHeader("Date")) + ",\"contentType\":" + Quote(r.GetHeader("Content-Type")) +
         ",\"statusLine\":" + Quote(r.headers.substr(0, r.headers.find("\r\n"))) +
         ",\"bodyBytes\":" + std::to_string(r.body.size()) + ",\"tag\":" + Quote(r.tag) + "}";
}

float Median(const CFrameTimes& times) { return times.Quantile(0.5f); }

}  // namespace

void SetHookTarget(const CWebLoop* loop, const CWebHost* host) {
  g_pLoop = loop;
  g_pHost = host;
}

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* pocket_web_scene_dump() {
  static std::string dump;
  dump = eng::DumpSceneToString(eng::Director::Instance().GetRunningScene());
  return dump.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pocket_web_stats_json() {
  static std::string json;
  const CWebLoop* loop = web::g_pLoop;
  // Both pointers are needed, since the count of opened links comes from the host; without them
  // the page gets an empty object.
  if (!loop || !web::g_pHost) return "{}";
  eng::Size view = eng::Director::Instance().GetViewSize();
  char text[640];
  std::snprintf(text, sizeof text,
                "{\"frames\":%llu,\"steps\":%llu,\"firstMenuFrameMs\":%.1f,\"viewWidth\":%.0f,"
                "\"viewHeight\":%.0f,\"tickCount\":%zu,\"tickMedianMs\":%.3f,\"tickP95Ms\":%.3f,"
                "\"intervalMedianMs\":%.3f,\"intervalP95Ms\":%.3f,\"linksOpened\":%d}",
                static_cast<unsigned long long>(loop->GetFramesDrawn()),
                static_cast<unsigned long long>(loop->GetSteps()), loop->GetFirstMenuFrameMs(), view.width,
                view.height, loop->GetTickTimes().samples.size(), web::Median(loop->GetTickTimes()),
                loop->GetTickTimes().Quantile(0.95f), web::Median(loop->GetTickIntervals()),
                loop->GetTickIntervals().Quantile(0.95f), web::g_pHost->GetOpenedLinkCount());
  json = text;
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE void pocket_web_clear_frame_times() {
  if (web::g_pLoop) const_cast<CWebLoop*>(web::g_pLoop)->ClearFrameTimes();
}

// The bridge's link operation, as the game's buttons call it.
EMSCRIPTEN_KEEPALIVE void pocket_web_show_url(const char* url) {
  if (gMain) gMain->OrraShowUrl(url);
}

// A GET through the engine's shared client, answered on a later frame like
// the game's own requests. Returns the probe's number.
EMSCRIPTEN_KEEPALIVE int pocket_web_http_get(const char* url, float timeoutSeconds, int maxBodyBytes) {
  // Numbers start at 1 and are not reused.
  static int next = 0;
  int id = ++next;
  eng::HttpRequest request;
  request.url = url ? url : "";
  request.tag = "probe" + std::to_string(id);
  // Limits of zero or less keep the request's defaults.
  if (timeoutSeconds > 0.f) request.timeoutSeconds = timeoutSeconds;
  if (maxBodyBytes > 0) request.maxBodyBytes = static_cast<size_t>(maxBodyBytes);
  web::Probe& probe = web::Probes()[id];
  // The callback finds its probe by number instead of holding a reference. The map entry is made
  // before the call, so the returned handle has its place at once.
  probe.handle = eng::HttpClient::Instance().Get(std::move(request), [id](const eng::HttpResponse& response) {
    web::Probes()[id].result = web::ResponseJson(response);
  });
  return id;
}

// The probe's answer as JSON; empty while it runs (or after a cancel).
EMSCRIPTEN_KEEPALIVE const char* pocket_web_http_result(int id) {
  // An unknown number reads the same as a probe still running. Entries are not removed, so a
  // finished answer can be read repeatedly.
  auto found = web::Probes().find(id);
  return found == web::Probes().end() ? "" : found->second.result.c_str();
}

EMSCRIPTEN_KEEPALIVE void pocket_web_http_cancel(int id) {
  auto found = web::Probes().find(id);
  if (found != web::Probes().end()) found->second.handle.Cancel();
}

}  // extern "C"
