#pragma once
// The host of the desktop launcher.
//
// It answers the two clocks (machine time from the boot clock, network time
// from the system clock, both as millisecond texts like a phone's host),
// "ShowLink" (http and https links open in the browser through xdg-open;
// every other scheme is refused), "IsVideoADReady" (false: there are no
// video adverts on the desktop) and "ShowQuitAd" (the quit offer: handed to
// whoever runs the game, which asks the player whether to leave). Every
// other method is missing, so the bridge's defaults apply.
//
// With a fake clock both clocks start at given values and advance exactly
// 1/60 s per OnFrame(), for runs that repeat to the frame.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/host_link.h"

class CDesktopHost : public HostLink {
 public:
  // Starts a program from its argument list (argv[0] is looked up in PATH).
  using LinkOpener = std::function<bool(const std::vector<std::string>& argv)>;

  CDesktopHost();
  ~CDesktopHost() override;
  CDesktopHost(const CDesktopHost&) = delete;
  CDesktopHost& operator=(const CDesktopHost&) = delete;

  // --fake-clock SECONDS: both clocks read `seconds` until frames pass.
  void UseFakeClock(double seconds) { UseFakeClock(seconds, seconds); }
  // The machine and the network clock from starts of their own.
  void UseFakeClock(double machineSeconds, double networkSeconds);
  bool IsFakeClock() const { return m_bFakeClock; }
  // The launcher calls this once per frame.
  void OnFrame();

  uint64_t GetMachineTimeMs() const;
  uint64_t GetNetworkTimeMs() const;

  // True for an http:// or https:// link without spaces or control bytes.
  static bool IsOpenableLink(const std::string& url);
  // Replaces how links are opened (tests); the default runs xdg-open.
  void SetLinkOpener(LinkOpener opener) { m_fnOpener = std::move(opener); }
  // What "ShowQuitAd" does; without one the method is missing (no offer).
  void SetQuitOffer(std::function<void()> offer) { m_fnQuitOffer = std::move(offer); }

  std::optional<HostResult> CallStatic(const char* className, const char* method,
                                       const char* signature,
                                       std::span<const HostArg> args) override;
  int64_t GetWallClockSeconds() override;

 private:
  // posix_spawnp, never a shell: the URL is one argument, whatever it holds.
  bool SpawnProgram(const std::vector<std::string>& argv);
  // Collects the xdg-open processes that have exited.
  void ReapChildren();

  bool m_bFakeClock = false;
  uint64_t m_nFakeStartMs = 0;
  uint64_t m_nFakeNetworkStartMs = 0;
  uint64_t m_nFrames = 0;
  LinkOpener m_fnOpener;
  std::function<void()> m_fnQuitOffer;
  std::vector<pid_t> m_vChildren;
};
