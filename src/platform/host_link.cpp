/*
 * Turns a JNI method signature into one-letter kinds and compares argument and result variants
 * with them. ParseHostSignature runs first; a signature it can't read comes back with valid false
 * and result '?', which both match functions reject. The link filter and the process-wide host
 * pointer stand apart from this; the pointer is atomic because one thread may store it while
 * another loads it.
 */
#include "platform/host_link.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <ctime>

#include "engine/net/http_client.h"

bool IsOpenableWebLink(const std::string& url) {
  if (!eng::IsHttpUrl(url)) return false;
  for (unsigned char c : url) {
    // The byte is unsigned, so UTF-8 bytes from 0x80 up pass; as negative signed chars they would
    // fail the first test.
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

HostArg HostText(const char* text) {
  if (!text) return HostNullString{};
  return std::string(text);
}

// "(Ljava/lang/String;I)V" gives args 's', 'I' and result 'V'. Arrays, floating types and other
// classes give a fresh invalid signature, never a half-filled one.
HostSignature ParseHostSignature(const char* signature) {
  HostSignature parsed;
  if (!signature || signature[0] != '(') return parsed;
  const char* p = signature + 1;
  auto readType = [&p](char& kind) {
    switch (*p) {
      case 'Z': case 'I': case 'J': case 'V':
        kind = *p++;
        return true;
      case 'L': {
        constexpr const char kString[] = "Ljava/lang/String;";
        // strncmp stops at the terminator, so a signature cut short is not read past its end.
        if (std::strncmp(p, kString, sizeof kString - 1) != 0) return false;
        p += sizeof kString - 1;
        kind = 's';
        return true;
      }
      default:
        return false;
    }
  };
  while (*p && *p != ')') {
    char kind = 0;
    if (!readType(kind) || kind == 'V') return HostSignature{};
    parsed.args.push_back(kind);
  }
  if (*p != ')') return HostSignature{};
  ++p;
  // The result must be present and end the text: "()" and "()VI" are both invalid.
  if (!readType(parsed.result) || *p != '\0') return HostSignature{};
  parsed.valid = true;
  return parsed;
}

namespace {

// Set on the loading thread (JNI_OnLoad), read when the application is made.
std::atomic<HostLink*> g_pProcessHostLink{nullptr};

char ArgKind(const HostArg& arg) {
  // The numbers follow the order of the alternatives in HostArg; reordering that variant means
  // changing this switch too.
  switch (arg.index()) {
    case 0: return 'Z';
    case 1: return 'I';
    case 2: return 'J';
    default: return 's';  // text or null string
  }
}

}  // namespace

bool HostArgsMatch(const HostSignature& signature, std::span<const HostArg> args) {
  if (!signature.valid || signature.args.size() != args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (ArgKind(args[i]) != signature.args[i]) return false;
  }
  return true;
}

bool HostResultMatches(const HostSignature& signature, const HostResult& result) {
  switch (signature.result) {
    case 'V': return std::holds_alternative<std::monostate>(result);
    case 'Z': return std::holds_alternative<bool>(result);
    case 'I': return std::holds_alternative<int32_t>(result);
    case 'J': return std::holds_alternative<int64_t>(result);
    case 's': return std::holds_alternative<std::string>(result);
    default: return false;
  }
}

int64_t HostLink::GetWallClockSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

HostLink* GetProcessHostLink() { return g_pProcessHostLink.load(); }

void SetProcessHostLink(HostLink* link) { g_pProcessHostLink.store(link); }
