/*
 * Answers static calls with JNI-style signatures from the browser's clocks and window.open.
 * CallStatic matches class, method and signature exactly, and the two clock getters feed it as
 * well as GetWallClockSeconds. Opening a link is the one call that changes state here, by raising
 * the link count.
 */
#include "web_host.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstring>

#include "platform/platform_bridge.h"

namespace {

// clang-format off
EM_JS(double, WebMachineTimeMs, (), {
  return performance.timeOrigin + performance.now();
});

EM_JS(double, WebWallClockMs, (), {
  return Date.now();
});

// "noopener": the game's page is not reachable from the opened one.
EM_JS(void, WebOpenInNewTab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
// clang-format on

bool Is(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Drops the fraction, so 1234.9 gives 1234. Zero, negatives and NaN fail the test and give 0,
// because casting NaN, or -1 and below, to unsigned is undefined.
uint64_t ToMs(double ms) { return ms > 0.0 ? static_cast<uint64_t>(std::floor(ms)) : 0; }

}  // namespace

uint64_t CWebHost::GetMachineTimeMs() const { return ToMs(WebMachineTimeMs()); }

uint64_t CWebHost::GetNetworkTimeMs() const { return ToMs(WebWallClockMs()); }

int64_t CWebHost::GetWallClockSeconds() { return static_cast<int64_t>(GetNetworkTimeMs() / 1000); }

std::optional<HostResult> CWebHost::CallStatic(const char* className, const char* method,
                                               const char* signature,
                                               std::span<const HostArg> args) {
  if (!Is(className, kHostEngineActive)) return std::nullopt;
  if (Is(method, "getElapsedRealtime") && Is(signature, "()Ljava/lang/String;")) {
    return HostResult(std::to_string(GetMachineTimeMs()));
  }
  if (Is(method, "getCurrentNetworkTime") && Is(signature, "()Ljava/lang/String;")) {
    return HostResult(std::to_string(GetNetworkTimeMs()));
  }
  if (Is(method, "IsVideoADReady") && Is(signature, "()Z")) return HostResult(false);
  if (Is(method, "ShowLink") && Is(signature, "(Ljava/lang/String;)V")) {
    if (args.size() == 1 && std::holds_alternative<std::string>(args[0])) {
      const std::string& url = std::get<std::string>(args[0]);
      if (IsOpenableWebLink(url)) {
        WebOpenInNewTab(url.c_str());
        ++m_nOpenedLinks;
      }
    }
    // A refused link or a wrong argument still counts as answered, with an empty result; nullopt
    // is kept for calls not matched here.
    return HostResult(std::monostate{});
  }
  return std::nullopt;
}
