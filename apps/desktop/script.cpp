/*
 * Turns script text into a list of timed events and writes single events back in the same form.
 * ParseScript walks the lines and gives each one that is not blank or a comment to ParseLine,
 * together with the frame of the event before it, so frames cannot go backwards. One verb table
 * and one key table serve both directions. The first bad line empties the list, so a failed parse
 * leaves no half script. The base64 pair carries a profile's bytes as a single word.
 */
#include "script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace launcher {
namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Accepts the text only when strtoll consumed all of it and it fits: "12" passes, "12x" stops at
// the x. An overflow shows only in errno, which strtoll sets but does not clear, hence the reset
// before the call. On failure `out` keeps its old value.
bool ToInt(const std::string& text, int64_t& out) {
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0) return false;
  out = value;
  return true;
}

// strtof returns infinity on overflow and also reads the words inf and nan, so the finite check is
// what refuses all of these.
bool ToFloat(const std::string& text, float& out) {
  char* end = nullptr;
  float value = std::strtof(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// The text after the first `skip` words, trimmed.
std::string RestAfterWords(const std::string& line, int skip) {
  // Each round steps over blanks and then over one word. With skip 2, "10 shot my pics/a.png"
  // leaves pos at the blank after shot, and the result is "my pics/a.png" with its inner space
  // kept. A line that ends within the skipped words gives an empty string.
  size_t pos = 0;
  for (int i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  size_t start = line.find_first_not_of(" \t", pos);
  if (start == std::string::npos) return {};
  size_t end = line.find_last_not_of(" \t");
  return line.substr(start, end - start + 1);
}

struct VerbInfo {
  const char* name;
  ScriptVerb verb;
};
// Searched by name when parsing and by verb when formatting. A verb left out is unknown to the
// parser and is written as "?", which does not parse back.
constexpr VerbInfo kVerbs[] = {
    {"down", ScriptVerb::Down},     {"move", ScriptVerb::Move},         {"up", ScriptVerb::Up},
    {"cancel", ScriptVerb::Cancel},
    {"back", ScriptVerb::Back},     {"background", ScriptVerb::Background}, {"foreground", ScriptVerb::Foreground},
    {"quit", ScriptVerb::Quit},     {"shot", ScriptVerb::Shot},         {"dump", ScriptVerb::Dump},
    {"wheel", ScriptVerb::Wheel},   {"key", ScriptVerb::Key},           {"answer", ScriptVerb::Answer},
    {"fullscreen", ScriptVerb::Fullscreen}, {"resize", ScriptVerb::Resize}, {"view", ScriptVerb::View},
    {"clock", ScriptVerb::Clock},   {"seed", ScriptVerb::Seed},         {"level", ScriptVerb::Level},
    {"profile", ScriptVerb::Profile},
};

constexpr struct {
  const char* name;
  ScriptKey key;
} kKeys[] = {{"left", ScriptKey::Left}, {"right", ScriptKey::Right}, {"p", ScriptKey::P}};

const char* VerbName(ScriptVerb verb) {
  for (const VerbInfo& v : kVerbs) {
    if (v.verb == verb) return v.name;
  }
  return "?";
}

const char* KeyName(ScriptKey key) {
  for (const auto& k : kKeys) {
    if (k.key == key) return k.name;
  }
  return "?";
}

// WORDS[2..] as whole numbers within [min, max]; false with `why` otherwise.
bool Numbers(const std::vector<std::string>& words, const char* name, const char* form, int64_t min, int64_t max,
             std::vector<int64_t>& out, size_t count, std::string& why) {
  // The first two words are the frame and the verb. With count 1, "5 wheel 3" has the three words
  // needed, and "5 wheel 3 4" is refused.
  if (words.size() != 2 + count) {
    why = std::string(name) + " wants " + form;
    return false;
  }
  out.clear();
  for (size_t i = 0; i < count; ++i) {
    int64_t v = 0;
    if (!ToInt(words[2 + i], v) || v < min || v > max) {
      why = "'" + words[2 + i] + "' is not " + form + " for " + name;
      return false;
    }
    out.push_back(v);
  }
  return true;
}

// Checks one non-blank line; the message on failure has no location.
bool ParseLine(const std::string& line, int64_t previousFrame, ScriptEvent& event, std::string& why) {
  std::vector<std::string> words = Split(line);
  if (words.size() < 2) {
    why = "expected FRAME VERB ARGS";
    return false;
  }
  if (!ToInt(words[0], event.frame) || event.frame < 0) {
    why = "'" + words[0] + "' is not a frame number";
    return false;
  }
  if (event.frame < previousFrame) {
    why = "frame " + words[0] + " comes after frame " + std::to_string(previousFrame);
    return false;
  }
  const VerbInfo* info = nullptr;
  for (const VerbInfo& v : kVerbs) {
    if (words[1] == v.name) info = &v;
  }
  if (!info) {
    why = "unknown verb '" + words[1] + "'";
    return false;
  }
  event.verb = info->verb;
  // Touches and captures come first because their arguments do not fit Numbers: touches carry
  // fractional coordinates, and a path may contain spaces, so it is cut from the raw line. None of
  // these verbs is a setting of the run, so they can return before the frame 0 check.
  switch (info->verb) {
    case ScriptVerb::Down:
    case ScriptVerb::Move:
    case ScriptVerb::Up:
    case ScriptVerb::Cancel: {
      int64_t id = 0;
      if (words.size() != 5) {
        why = std::string(info->name) + " wants ID X Y";
        return false;
      }
      if (!ToInt(words[2], id) || id < 0 || id > 1000000) {
        why = "'" + words[2] + "' is not a touch id";
        return false;
      }
      if (!ToFloat(words[3], event.point.x) || !ToFloat(words[4], event.point.y)) {
        why = "'" + words[3] + " " + words[4] + "' is not a point";
        return false;
      }
      event.id = static_cast<int>(id);
      return true;
    }
    case ScriptVerb::Shot:
    case ScriptVerb::Dump:
      event.path = RestAfterWords(line, 2);
      if (event.path.empty()) {
        why = std::string(info->name) + " wants a PATH";
        return false;
      }
      return true;
    default: break;
  }
  // Stands before the second switch so that one test covers all the settings: "3 seed 7" is
  // refused before its number is read.
  if (IsRunSetting(info->verb) && event.frame != 0) {
    why = std::string(info->name) + " is a setting of the run: give it at frame 0";
    return false;
  }
  std::vector<int64_t> n;
  switch (info->verb) {
    case ScriptVerb::Wheel:
      if (!Numbers(words, "wheel", "a number of notches", -1000, 1000, n, 1, why)) return false;
      if (n[0] == 0) {
        why = "wheel wants a number of notches other than 0";
        return false;
      }
      event.a = n[0];
      return true;
    case ScriptVerb::Resize:
    case ScriptVerb::View:
      if (!Numbers(words, info->name, "WIDTH HEIGHT in pixels", 1, 16384, n, 2, why)) return false;
      event.a = n[0];
      event.b = n[1];
      return true;
    case ScriptVerb::Clock:
      if (!Numbers(words, "clock", "MACHINE NETWORK in whole seconds", 0, int64_t{1} << 40, n, 2, why)) return false;
      event.a = n[0];
      event.b = n[1];
      return true;
    case ScriptVerb::Seed:
      if (!Numbers(words, "seed", "a whole number", 0, int64_t{1} << 48, n, 1, why)) return false;
      event.a = n[0];
      return true;
    case ScriptVerb::Level:
      if (!Numbers(words, "level", "a level index from 0 to 999", 0, 999, n, 1, why)) return false;
      event.a = n[0];
      return true;
    case ScriptVerb::Key:
      if (words.size() == 3) {
        for (const auto& k : kKeys) {
          if (words[2] == k.name) {
            event.key = k.key;
            return true;
          }
        }
      }
      why = "key wants left, right or p";
      return false;
    case ScriptVerb::Answer:
      if (words.size() == 3 && (words[2] == "yes" || words[2] == "no")) {
        event.yes = words[2] == "yes";
        return true;
      }
      why = "answer wants yes or no";
      return false;
    case ScriptVerb::Profile: {
      std::vector<uint8_t> bytes;
      // Decoding here only proves that the text is well formed; the event keeps the text itself.
      // The word none is also valid base64, being four characters of the alphabet, so a user of
      // `path` has to compare with none before decoding it.
      if (words.size() == 3 && (words[2] == "none" || DecodeBase64(words[2], bytes))) {
        event.path = words[2];
        return true;
      }
      why = "profile wants the profile in base64, or none";
      return false;
    }
    default:
      if (words.size() != 2) {
        why = std::string(info->name) + " takes no arguments";
        return false;
      }
      return true;
  }
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& source, std::vector<ScriptEvent>& events,
                 std::string& error) {
  events.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  int64_t previousFrame = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so messages and event.line match the
    // numbers an editor shows.
    ++number;
    // getline removes only the newline; with CRLF line ends the return character would otherwise
    // stay at the end of a shot or dump path.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptEvent event;
    std::string why;
    if (!ParseLine(line, previousFrame, event, why)) {
      error = source + ":" + std::to_string(number) + ": " + why;
      events.clear();
      return false;
    }
    event.line = number;
    previousFrame = event.frame;
    events.push_back(event);
  }
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the script";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScript(text.str(), path, events, error);
}

}  // namespace launcher

namespace launcher {

bool IsRunSetting(ScriptVerb verb) {
  return verb == ScriptVerb::View || verb == ScriptVerb::Clock || verb == ScriptVerb::Seed ||
         verb == ScriptVerb::Level || verb == ScriptVerb::Profile;
}

std::string FormatScriptFloat(float value) {
  // Nine significant digits read back as the same float.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// Writes the arguments in the order ParseLine reads them. A new verb with arguments needs a case
// here as well as there, or the default drops them. The source line number is not written.
std::string FormatScriptEvent(const ScriptEvent& e) {
  std::string line = std::to_string(e.frame) + " " + VerbName(e.verb);
  switch (e.verb) {
    case ScriptVerb::Down:
    case ScriptVerb::Move:
    case ScriptVerb::Up:
    case ScriptVerb::Cancel:
      line += " " + std::to_string(e.id) + " " + FormatScriptFloat(e.point.x) + " " + FormatScriptFloat(e.point.y);
      break;
    case ScriptVerb::Shot:
    case ScriptVerb::Dump:
    case ScriptVerb::Profile: line += " " + e.path; break;
    case ScriptVerb::Wheel:
    case ScriptVerb::Seed:
    case ScriptVerb::Level: line += " " + std::to_string(e.a); break;
    case ScriptVerb::Resize:
    case ScriptVerb::View:
    case ScriptVerb::Clock: line += " " + std::to_string(e.a) + " " + std::to_string(e.b); break;
    case ScriptVerb::Key: line += std::string(" ") + KeyName(e.key); break;
    case ScriptVerb::Answer: line += e.yes ? " yes" : " no"; break;
    default: break;
  }
  return line;
}

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes are packed high to low into 24 bits and cut into four 6-bit indexes; missing
    // bytes count as zero and show as padding. The single byte 0x4D gives 0x4D0000, indexes 19 and
    // 16, and so "TQ==". No bytes give an empty string, which DecodeBase64 refuses.
    uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
  }
  return out;
}

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (text.empty() || text.size() % 4 != 0) return false;
  auto value = [](char c) -> int {
    const char* at = std::strchr(kBase64, c);
    // strchr also finds the terminating zero, so a NUL character has to be ruled out separately.
    return c != '\0' && at ? static_cast<int>(at - kBase64) : -1;
  };
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // An equals sign counts as zero bits only in the last two places of the last group; anywhere
      // else it is looked up, not found, and fails the decode.
      v[k] = c == '=' && last && k >= 2 ? 0 : value(c);
      if (v[k] < 0) return false;
    }
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // Padding only at the very end: "xx==" or "xxx=".
    if (last && text[i + 2] == '=' && text[i + 3] != '=') return false;
    const uint32_t word = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                          (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
    // For "TQ==" pad is 2 and word is 0x4D0000, so just 0x4D is stored. One equals sign leaves two
    // bytes, none leaves three.
    bytes.push_back(static_cast<uint8_t>(word >> 16));
    if (pad < 2) bytes.push_back(static_cast<uint8_t>(word >> 8));
    if (pad < 1) bytes.push_back(static_cast<uint8_t>(word));
  }
  return true;
}

}  // namespace launcher
