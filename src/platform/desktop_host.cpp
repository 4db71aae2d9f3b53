/*
 * Plays the part of the Java host on a desktop by answering a few static methods of one host class
 * in C++; everything else gets nothing. Time comes from the system clocks or, after UseFakeClock,
 * from a count of frames, so OnFrame must run once per frame for fake time to advance. Links are
 * opened by child processes, which are collected on each frame, before each start and on
 * destruction.
 */
#include "platform/desktop_host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/platform_bridge.h"

extern char** environ;

namespace {

uint64_t ClockMs(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

bool Is(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

CDesktopHost::CDesktopHost() {
  m_fnOpener = [this](const std::vector<std::string>& argv) { return SpawnProgram(argv); };
}

// Collects only children that have already ended; a program still running is not waited for.
CDesktopHost::~CDesktopHost() { ReapChildren(); }

void CDesktopHost::UseFakeClock(double machineSeconds, double networkSeconds) {
  // Zero, negative and NaN starts all become 0, and 1.5 seconds becomes 1500.
  auto ms = [](double seconds) { return seconds > 0 ? static_cast<uint64_t>(std::llround(seconds * 1000.0)) : 0; };
  m_bFakeClock = true;
  m_nFakeStartMs = ms(machineSeconds);
  m_nFakeNetworkStartMs = ms(networkSeconds);
  m_nFrames = 0;
}

void CDesktopHost::OnFrame() {
  if (m_bFakeClock) ++m_nFrames;
  ReapChildren();
}

// Multiplying before dividing keeps rounding from adding up: 1 frame gives 16 ms, 2 give 33, 60
// give 1000.
uint64_t CDesktopHost::GetMachineTimeMs() const {
  // Frames are counted, not summed, so 60 frames are exactly one second.
  if (m_bFakeClock) return m_nFakeStartMs + m_nFrames * 1000 / 60;
  // Unlike the monotonic clock, this one also counts time spent suspended.
  return ClockMs(CLOCK_BOOTTIME);
}

uint64_t CDesktopHost::GetNetworkTimeMs() const {
  // Uses the same frame count as the machine time, so both fake clocks advance in step.
  if (m_bFakeClock) return m_nFakeNetworkStartMs + m_nFrames * 1000 / 60;
  return ClockMs(CLOCK_REALTIME);
}

int64_t CDesktopHost::GetWallClockSeconds() {
  if (m_bFakeClock) return static_cast<int64_t>(GetNetworkTimeMs() / 1000);
  return static_cast<int64_t>(std::time(nullptr));
}

bool CDesktopHost::IsOpenableLink(const std::string& url) { return IsOpenableWebLink(url); }

std::optional<HostResult> CDesktopHost::CallStatic(const char* className, const char* method,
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
  // Without a quit offer set, the call falls through and is answered as unknown.
  if (Is(method, "ShowQuitAd") && Is(signature, "()V") && m_fnQuitOffer) {
    m_fnQuitOffer();
    return HostResult(std::monostate{});
  }
  if (Is(method, "ShowLink") && Is(signature, "(Ljava/lang/String;)V")) {
    if (args.size() == 1 && std::holds_alternative<std::string>(args[0])) {
      const std::string& url = std::get<std::string>(args[0]);
      // A link that is not openable is dropped, yet the call still counts as handled.
      if (IsOpenableLink(url) && m_fnOpener) m_fnOpener({"xdg-open", url});
    }
    return HostResult(std::monostate{});
  }
  return std::nullopt;
}

bool CDesktopHost::SpawnProgram(const std::vector<std::string>& argv) {
  ReapChildren();
  if (argv.empty()) return false;
  std::vector<char*> list;
  for (const std::string& arg : argv) list.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawnp finds the end of the arguments by this null. The other pointers borrow argv's
  // strings, which outlive the call.
  list.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, list[0], nullptr, nullptr, list.data(), environ) != 0) return false;
  m_vChildren.push_back(pid);
  return true;
}

void CDesktopHost::ReapChildren() {
  for (size_t i = 0; i < m_vChildren.size();) {
    int status = 0;
    // WNOHANG returns 0 for a child still running, so a frame is never held up.
    pid_t done = waitpid(m_vChildren[i], &status, WNOHANG);
    // An error also drops the entry, as when the child was already collected elsewhere.
    if (done == m_vChildren[i] || done < 0) {
      // The next child moves into slot i, so i is not advanced.
      m_vChildren.erase(m_vChildren.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}
