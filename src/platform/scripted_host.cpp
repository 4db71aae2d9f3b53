/*
 * Answers host calls from a map keyed on class name, method name and signature together. The
 * setters fill that map; CallStatic logs the call, then runs the handler it finds or reports the
 * method as missing. Both clocks are ordinary entries in the map whose handlers read member
 * counters when called.
 */
#include "platform/scripted_host.h"

#include <utility>

#include "platform/platform_bridge.h"

namespace {

constexpr const char* kClockSignature = "()Ljava/lang/String;";

}  // namespace

CScriptedHost::CScriptedHost() = default;

void CScriptedHost::SetAnswer(const std::string& className, const std::string& method,
                              const std::string& signature, HostResult answer) {
  // The handler owns the answer and returns a copy, so repeated calls get the same result.
  SetHandler(className, method, signature,
             [answer = std::move(answer)](std::span<const HostArg>) { return answer; });
}

void CScriptedHost::SetHandler(const std::string& className, const std::string& method,
                               const std::string& signature, Handler handler) {
  m_mMethods[Key(className, method, signature)] = std::move(handler);
}

void CScriptedHost::RemoveMethod(const std::string& className, const std::string& method,
                                 const std::string& signature) {
  m_mMethods.erase(Key(className, method, signature));
}

void CScriptedHost::SetMachineTimeMs(uint64_t ms) {
  m_nMachineMs = ms;
  // The counter is read at call time: set to 5000 and advanced by 250, the clock answers "5250".
  // The handler holds this object's address, so it must not outlive or be copied away from it.
  SetHandler(kHostEngineActive, "getElapsedRealtime", kClockSignature,
             [this](std::span<const HostArg>) { return HostResult(std::to_string(m_nMachineMs)); });
}

void CScriptedHost::SetNetworkTimeMs(uint64_t ms) {
  m_nNetworkMs = ms;
  SetHandler(kHostEngineActive, "getCurrentNetworkTime", kClockSignature,
             [this](std::span<const HostArg>) { return HostResult(std::to_string(m_nNetworkMs)); });
}

void CScriptedHost::RemoveClocks() {
  // Only the table entries go; the counters keep their values and AdvanceMs still moves them.
  RemoveMethod(kHostEngineActive, "getElapsedRealtime", kClockSignature);
  RemoveMethod(kHostEngineActive, "getCurrentNetworkTime", kClockSignature);
}

void CScriptedHost::AdvanceMs(uint64_t ms) {
  m_nMachineMs += ms;
  m_nNetworkMs += ms;
  m_nWallClockMs += static_cast<int64_t>(ms);
}

std::vector<CScriptedHost::Call> CScriptedHost::CallsTo(const std::string& method) const {
  std::vector<Call> found;
  for (const Call& call : m_vCalls) {
    if (call.method == method) found.push_back(call);
  }
  return found;
}

std::optional<HostResult> CScriptedHost::CallStatic(const char* className, const char* method,
                                                    const char* signature,
                                                    std::span<const HostArg> args) {
  Call call;
  call.className = className ? className : "";
  call.method = method ? method : "";
  call.signature = signature ? signature : "";
  call.args.assign(args.begin(), args.end());
  // A mismatch is only recorded; the handler still runs.
  call.argsMatch = HostArgsMatch(ParseHostSignature(signature), args);

  auto it = m_mMethods.find(Key(call.className, call.method, call.signature));
  call.answered = it != m_mMethods.end();
  // Recorded before the handler runs, so calls made from inside a handler
  // come after this one.
  m_vCalls.push_back(call);
  // An empty optional means the method is missing, unlike a void method, which answers with
  // std::monostate.
  if (it == m_mMethods.end()) return std::nullopt;
  // Run from a copy, so a handler may replace or remove its own table entry while it is running.
  Handler handler = it->second;
  return handler(args);
}
