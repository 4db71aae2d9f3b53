#pragma once
// Timed input for the launcher: one event per line, "FRAME VERB ARGS".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace launcher {

enum class ScriptVerb { Down, Move, Up, Back, Background, Foreground, Quit, Shot, Dump };

struct ScriptEvent {
  int64_t frame = 0;
  ScriptVerb verb = ScriptVerb::Quit;
  int id = 0;         // down, move, up
  eng::Vec2 point;    // down, move, up: scene pixels
  std::string path;   // shot, dump
  int line = 0;       // 1-based line of the script
};

// Parses the whole text; on the first bad line returns false and sets
// `error` to "SOURCE:LINE: what is wrong".
bool ParseScript(const std::string& text, const std::string& source, std::vector<ScriptEvent>& events,
                 std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);

}  // namespace launcher
