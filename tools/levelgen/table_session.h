#pragma once
// The real game, headless and silent, as the solver and the replay play it:
// GameApplication on the headless runner, null audio, the scripted host and
// no renderer. Levels are started straight on the table screen and shots
// go in the way a player's release does: the cue's aim, the power slider
// pulled by touches and released, and the strike mark set.
//
// The session works on an overlay of the built package in a temporary
// folder (links to every file), so layouts can be swapped in while a run
// goes on. One session per process: the game keeps global state.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout.h"

class CGuiWorldLayer;
class CScriptedHost;
class GameApplication;
namespace eng {
class HeadlessRunner;
class NullAudioEngine;
}  // namespace eng

namespace levelgen {

// One strike. The angle is the aim direction in degrees, counter-clockwise
// from +x in screen space; the power is the share of the slider's travel
// that the cue in play can reach (0..1]; spin -1 draw, 0 none, +1 follow.
struct Shot {
  uint32_t frame = 0;  // frames stepped since the level started
  float angle = 0.f;
  float power = 0.f;
  int spin = 0;
};

// How a shot ended.
struct ShotResult {
  bool won = false;
  bool lost = false;       // the level ended without a win
  bool foul = false;
  bool timedOut = false;   // the balls had not stopped within the frame cap
  uint32_t pockets = 0;    // successes of the shot
  uint32_t frames = 0;     // frames from the strike to the end
  uint32_t desksTaken = 0; // desk items picked up during the shot
};

struct TableBall {
  int kind = 0;
  float x = 0.f;  // screen pixels
  float y = 0.f;
};

// What the solver looks at between shots.
struct TableState {
  std::vector<TableBall> balls;  // balls and desk items in table order
  int target = -1;               // kind due now
  std::vector<int> queue;        // kinds waiting after it
  std::array<int, 6> slots{};
  float whiteX = 0.f, whiteY = 0.f;
  bool hasWhite = false;
  bool rewardMode = false;  // the desk items must all be taken too
};

// The seed of the moving pocket items at every level start of a session.
constexpr long kPocketItemSeed = 20240601;

class TableSession {
 public:
  // packageDir: the built package (build/package). Launches the game and
  // runs it until every screen exists.
  explicit TableSession(const std::string& packageDir);
  ~TableSession();
  TableSession(const TableSession&) = delete;
  TableSession& operator=(const TableSession&) = delete;

  bool Ready() const { return m_ready; }

  // Puts a layout file for level index `level` into the overlay.
  void InstallLayout(int level, const std::string& xml);
  // Gives this process a writable folder of its own (after a fork).
  void UseOwnWritableDir();

  // Ends whatever runs and starts level index `level` from its layout file,
  // with the random generator of the moving pocket items seeded with
  // `itemSeed` (the same seed gives the same item moves for the same shots).
  bool Begin(int level, long itemSeed = kPocketItemSeed);
  uint32_t Frame() const { return m_frame; }
  void Step(uint32_t frames = 1);
  // Called after every frame Step plays (not in trial copies unless set
  // there); empty by default.
  void SetStepObserver(std::function<void()> observer) { m_stepObserver = std::move(observer); }
  // One frame of the table screen's own update alone, without the rest of
  // the engine's frame (other screens, actions, the host's clocks). The
  // rules and the physics are the same; the solver's trials use it and the
  // shots it keeps are played again through whole frames.
  void StepTableOnly();

  bool Playing() const;
  // Playing, cue shown on the white ball: a shot may be made.
  bool CanStrike() const;
  bool Won() const { return m_won; }
  // The strike as the release of the power slider makes it.
  bool Strike(const Shot& shot);
  // Steps until the next shot can be made or the level ends. With
  // stopAtFoul the run stops at the first foul.
  ShotResult RunShot(uint32_t maxFrames, bool stopAtFoul, bool tableOnly = false);

  TableState State() const;
  int Mode() const;
  uint32_t CueLeft() const;
  float TimeLeft() const;
  uint32_t StarCount() const;
  // A bomb went off in this level (it is lost 1.6 s later).
  bool BombHit() const;
  // Reach of the cue in play: share of the full slider travel.
  float PowerReach() const;
  CGuiWorldLayer* World() const { return m_world; }

  // The session's own counters, which a trial played in this process
  // changes outside the game's memory when the session lives on the stack.
  struct Counters {
    uint32_t frame = 0;
    bool won = false;
  };
  Counters SaveCounters() const { return {m_frame, m_won}; }
  void RestoreCounters(const Counters& counters) {
    m_frame = counters.frame;
    m_won = counters.won;
  }

 private:
  void ClearHostCalls();

  std::string m_overlay;
  std::string m_writable;
  std::unique_ptr<eng::HeadlessRunner> m_runner;
  std::unique_ptr<CScriptedHost> m_host;
  std::unique_ptr<GameApplication> m_app;
  CGuiWorldLayer* m_world = nullptr;
  bool m_ready = false;
  uint32_t m_frame = 0;
  std::function<void()> m_stepObserver;
  uint32_t m_winsAtBegin = 0;
  bool m_won = false;
};

}  // namespace levelgen
