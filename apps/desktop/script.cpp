#include "script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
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

bool ToInt(const std::string& text, int64_t& out) {
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0) return false;
  out = value;
  return true;
}

bool ToFloat(const std::string& text, float& out) {
  char* end = nullptr;
  float value = std::strtof(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// The text after the first `skip` words, trimmed.
std::string RestAfterWords(const std::string& line, int skip) {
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
constexpr VerbInfo kVerbs[] = {
    {"down", ScriptVerb::Down},   {"move", ScriptVerb::Move},         {"up", ScriptVerb::Up},
    {"back", ScriptVerb::Back},   {"background", ScriptVerb::Background}, {"foreground", ScriptVerb::Foreground},
    {"quit", ScriptVerb::Quit},   {"shot", ScriptVerb::Shot},         {"dump", ScriptVerb::Dump},
};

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
  switch (info->verb) {
    case ScriptVerb::Down:
    case ScriptVerb::Move:
    case ScriptVerb::Up: {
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
    ++number;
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
