#pragma once
// A host for tests: answers from a table, records every call with its
// arguments, and has clocks a test sets and advances.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host_link.h"

class CScriptedHost : public HostLink {
 public:
  struct Call {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<HostArg> args;
    bool answered = false;   // the method was in the table
    bool argsMatch = false;  // the argument kinds agree with the signature
  };
  using Handler = std::function<HostResult(std::span<const HostArg> args)>;

  CScriptedHost();

  // Makes a method present with a fixed answer (std::monostate for V).
  void SetAnswer(const std::string& className, const std::string& method,
                 const std::string& signature, HostResult answer);
  // Makes a method present; the handler computes each answer.
  void SetHandler(const std::string& className, const std::string& method,
                  const std::string& signature, Handler handler);
  void RemoveMethod(const std::string& className, const std::string& method,
                    const std::string& signature);

  // The host clocks "getElapsedRealtime" (machine) and
  // "getCurrentNetworkTime" (network), in milliseconds as their texts.
  // Each is missing until it is set.
  void SetMachineTimeMs(uint64_t ms);
  void SetNetworkTimeMs(uint64_t ms);
  void RemoveClocks();
  // Moves every clock that is set, the wall clock included.
  void AdvanceMs(uint64_t ms);
  uint64_t GetMachineTimeMs() const { return m_nMachineMs; }
  // Wall clock of the throttles, seconds since 1970.
  void SetWallClock(int64_t seconds) { m_nWallClockMs = seconds * 1000; }

  const std::vector<Call>& GetCalls() const { return m_vCalls; }
  // Calls of one method name, in order.
  std::vector<Call> CallsTo(const std::string& method) const;
  void ClearCalls() { m_vCalls.clear(); }

  std::optional<HostResult> CallStatic(const char* className, const char* method,
                                       const char* signature,
                                       std::span<const HostArg> args) override;
  int64_t GetWallClockSeconds() override { return m_nWallClockMs / 1000; }

 private:
  using Key = std::tuple<std::string, std::string, std::string>;

  std::map<Key, Handler> m_mMethods;
  std::vector<Call> m_vCalls;
  uint64_t m_nMachineMs = 0;
  uint64_t m_nNetworkMs = 0;
  int64_t m_nWallClockMs = 1000000000LL * 1000;
};
