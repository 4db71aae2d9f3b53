#pragma once
// The host of the browser build: what a phone's host application answers,
// taken from the browser.
//
// - "getElapsedRealtime": machine time, the page's monotonic clock anchored
//   at the wall clock when the page loaded (performance.timeOrigin +
//   performance.now()). A phone's boot clock would restart at every reload
//   here, and the game reads a clock that went back as "give full lives";
//   this one keeps counting across reloads and closed tabs, so a spent life
//   comes back after its 300 s whatever the player does with the tab.
// - "getCurrentNetworkTime": the browser's wall clock (Date.now()); the
//   start-up time request (the build's POCKET_TIME_URL) can replace it.
// - "ShowLink": http and https links open in a new tab (window.open, no
//   opener); every other scheme is refused. Input reaches the game inside
//   the browser's own event handler, so the tab opens for the tap that
//   asked for it rather than being stopped as a pop-up.
// - "IsVideoADReady": false; there are no adverts and no logins on the web,
//   every other method is missing and the bridge's defaults apply.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/host_link.h"

class CWebHost : public HostLink {
 public:
  uint64_t GetMachineTimeMs() const;
  uint64_t GetNetworkTimeMs() const;

  std::optional<HostResult> CallStatic(const char* className, const char* method,
                                       const char* signature,
                                       std::span<const HostArg> args) override;
  int64_t GetWallClockSeconds() override;

  // Links opened so far (the browser test reads it).
  int GetOpenedLinkCount() const { return m_nOpenedLinks; }

 private:
  int m_nOpenedLinks = 0;
};
