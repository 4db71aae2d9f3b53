#pragma once
// Timed input for the launcher: one event per line, "FRAME VERB ARGS".
//
// Besides input, a script may carry the settings of the run it was recorded
// from, as frame-0 lines: `view W H`, `clock MACHINE NETWORK`, `seed N`,
// `level N` and `profile BASE64|none` (the player's progress as it was at
// the start). They take precedence over the command line, so that a
// recording replays the game it recorded.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace launcher {

enum class ScriptVerb {
  Down, Move, Up, Cancel, Back, Background, Foreground, Quit, Shot, Dump,
  Wheel,       // wheel N: N notches (positive: up)
  Key,         // key left|right|p
  Answer,      // answer yes|no: the answer to the game's question whether to leave
  Fullscreen,  // fullscreen: switches a window's fullscreen on or off
  Resize,      // resize W H: a window's new size in pixels
  // Settings of the run (frame 0 only).
  View, Clock, Seed, Level, Profile,
};

enum class ScriptKey { Left, Right, P };

struct ScriptEvent {
  int64_t frame = 0;
  ScriptVerb verb = ScriptVerb::Quit;
  int id = 0;         // down, move, up, cancel
  eng::Vec2 point;    // down, move, up, cancel: scene pixels
  std::string path;   // shot, dump; profile: the base64 text ("none": no profile)
  int64_t a = 0;      // wheel: notches; view, resize: width; clock: machine s; seed; level
  int64_t b = 0;      // view, resize: height; clock: network s
  ScriptKey key = ScriptKey::P;
  bool yes = false;   // answer
  int line = 0;       // 1-based line of the script
};

// True for the frame-0 settings (view, clock, seed, level, profile).
bool IsRunSetting(ScriptVerb verb);

// Parses the whole text; on the first bad line returns false and sets
// `error` to "SOURCE:LINE: what is wrong".
bool ParseScript(const std::string& text, const std::string& source, std::vector<ScriptEvent>& events,
                 std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);

// The line that writes `event` back ("12 down 0 480.5 320").
std::string FormatScriptEvent(const ScriptEvent& event);
// Exact text of a float that reads back as the same float.
std::string FormatScriptFloat(float value);

// Base64 (standard alphabet, padded) for the profile line.
std::string EncodeBase64(const std::vector<uint8_t>& bytes);
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes);

}  // namespace launcher
