#pragma once
// HostLink: the one way the bridge reaches the host application.
//
// A host operation is a static method named by class path, method name and
// JNI signature ("com/engine/EngineActive", "ShowLink",
// "(Ljava/lang/String;)V"). CallStatic looks it up and calls it with the
// arguments in signature order; when the host has no such method it returns
// nothing and the bridge falls back to the operation's default.
//
// Implementations: the JNI link (Android), the desktop host and the scripted
// host of the tests. Calls are made on the caller's thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// A null java.lang.String argument.
struct HostNullString {
  bool operator==(const HostNullString&) const = default;
};

// One argument: Z, I, J, Ljava/lang/String; (text or null).
using HostArg = std::variant<bool, int32_t, int64_t, std::string, HostNullString>;
// A result: V (monostate), Z, I, J or a string (a null string arrives empty).
using HostResult = std::variant<std::monostate, bool, int32_t, int64_t, std::string>;

// True for an http:// or https:// link without spaces or control bytes: the
// only links a host opens ("ShowLink"); every other scheme is refused.
bool IsOpenableWebLink(const std::string& url);

// A text argument; null becomes a null string.
HostArg HostText(const char* text);

// The parts of a JNI method signature this boundary uses.
struct HostSignature {
  std::vector<char> args;  // 'Z', 'I', 'J' or 's' (java.lang.String) per argument
  char result = '?';       // 'V', 'Z', 'I', 'J', 's'; '?' when not understood
  bool valid = false;
};
HostSignature ParseHostSignature(const char* signature);
// True when the argument kinds match the signature one by one.
bool HostArgsMatch(const HostSignature& signature, std::span<const HostArg> args);
// True when `result` is of the kind the signature returns.
bool HostResultMatches(const HostSignature& signature, const HostResult& result);

class HostLink {
 public:
  virtual ~HostLink() = default;

  // Calls the static method; nothing when the class or method is missing.
  virtual std::optional<HostResult> CallStatic(const char* className, const char* method,
                                               const char* signature,
                                               std::span<const HostArg> args) = 0;

  // Seconds since 1970 of the device's wall clock, used only by the ad and
  // login throttles. The C library's clock unless a host fixes it (tests,
  // deterministic runs).
  virtual int64_t GetWallClockSeconds();
};

// The host of the process the library runs in, when it runs inside one: the
// JNI link once the Java VM has loaded the library. Null otherwise (the
// desktop launcher and the tests set their links themselves). A new bridge
// starts with it. Set before the application is created.
HostLink* GetProcessHostLink();
void SetProcessHostLink(HostLink* link);
