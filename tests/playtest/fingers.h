#pragma once
// Touches at screen points on the headless runner, written down as they go
// in the launcher's script form ("FRAME down|move|up ID X Y"), so that a
// game played here can be played again by `pocket-order --script`.

#include <cstdio>
#include <string>

#include "engine/runner/headless_runner.h"

namespace playtest {

class Fingers {
 public:
  explicit Fingers(eng::HeadlessRunner& runner) : m_runner(runner) {}

  void Down(int id, eng::Vec2 p) {
    Note("down", id, p);
    m_runner.TouchDown(id, p);
  }
  void Move(int id, eng::Vec2 p) {
    Note("move", id, p);
    m_runner.TouchMove(id, p);
  }
  void Up(int id, eng::Vec2 p) {
    Note("up", id, p);
    m_runner.TouchUp(id, p);
  }
  // Down, one frame, up at the same point.
  void Tap(eng::Vec2 p, int id = 0) {
    Down(id, p);
    Frames(1);
    Up(id, p);
  }
  void Frames(int n) { m_runner.StepFrames(n); }
  // Runs frames until `frame` frames have run since the launch.
  void UntilFrame(uint64_t frame) {
    while (m_runner.GetFrame() < frame) m_runner.StepFrames(1);
  }
  uint64_t Frame() const { return m_runner.GetFrame(); }

  // A line of its own in the script (a comment, a dump or a screenshot),
  // after the frame that is about to run.
  void Comment(const std::string& text) { m_script += "# " + text + "\n"; }
  void Capture(const char* verb, const std::string& path) {
    m_script += std::to_string(m_runner.GetFrame() + 1) + " " + verb + " " + path + "\n";
  }
  const std::string& Script() const { return m_script; }

 private:
  // An input acts before the next frame is stepped, which is the frame the
  // launcher's script names.
  void Note(const char* verb, int id, eng::Vec2 p) {
    char line[96];
    // Nine significant digits carry a float exactly through the text.
    std::snprintf(line, sizeof line, "%llu %s %d %.9g %.9g\n", static_cast<unsigned long long>(m_runner.GetFrame() + 1),
                  verb, id, p.x, p.y);
    m_script += line;
  }

  eng::HeadlessRunner& m_runner;
  std::string m_script;
};

}  // namespace playtest
