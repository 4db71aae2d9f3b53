#pragma once
// A player at the table, headless: reads where the balls lie, plans a shot
// the way a player sizes one up, and makes it with touches at screen points
// only — a drag around the white ball to aim, the wheel for the last hundredths
// of a degree, the strike-point button and its selector, a pull on the power
// slider and the release. Nothing is struck by calling into the table.
//
// Screen pixels throughout (origin bottom-left, y up); angles in degrees,
// counter-clockwise from +x, as atan2 gives them.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/data_manager.h"
#include "engine/core/director.h"
#include "engine/draw/sprite.h"
#include "engine/scene/scene.h"
#include "engine/ui/menu_item.h"
#include "gui/gui_manager.h"
#include "gui/menu_anim_item.h"
#include "playtest/fingers.h"
#include "support/game_harness.h"
#include "table/body_sprite.h"
#include "table/table_scale.h"
#include "table/table_types.h"
#include "table/world_layer.h"

namespace playtest {

constexpr float kPi = 3.14159265358979f;
constexpr int kSecond = 60;

inline float Deg(float rad) { return rad * 180.f / kPi; }
inline float Rad(float deg) { return deg * kPi / 180.f; }
inline float AngleOf(eng::Vec2 v) { return Deg(std::atan2(v.y, v.x)); }
inline eng::Vec2 Along(float deg) { return {std::cos(Rad(deg)), std::sin(Rad(deg))}; }
inline float Length(eng::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// a - b folded into (-180, 180].
inline float Turn(float a, float b) {
  float d = std::fmod(a - b, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}
// Distance from q to the segment a-b.
inline float SegmentDistance(eng::Vec2 q, eng::Vec2 a, eng::Vec2 b) {
  const eng::Vec2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0.f ? ((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / len2 : 0.f;
  t = std::clamp(t, 0.f, 1.f);
  return Length(q - (a + ab * t));
}

// Every node under `root` in drawing order.
inline void Walk(eng::Node* root, const std::function<void(eng::Node*)>& visit) {
  if (!root) return;
  visit(root);
  for (eng::Node* child : root->GetChildren()) Walk(child, visit);
}

// The shown button drawn with `frame`; the topmost when several are shown.
inline eng::MenuItemImage* FindShownButton(const std::string& frame) {
  eng::MenuItemImage* found = nullptr;
  Walk(eng::Director::Instance().GetRunningScene(), [&](eng::Node* node) {
    auto* item = dynamic_cast<eng::MenuItemImage*>(node);
    if (item && item->GetDescription() == frame && item->IsEffectivelyVisible()) found = item;
  });
  return found;
}

inline eng::Vec2 MiddleOf(const eng::Node* node) {
  const eng::Rect box = node->GetWorldBoundingBox();
  return {box.MidX(), box.MidY()};
}

struct TableBall {
  _ePhysicsType kind;
  eng::Vec2 p;
};

// How one shot is played.
//   Pot      the target into a pocket (-1: the easiest open one);
//   Roll     the white ball at a point of the layout with a given pull;
//   Collect  the white ball over the nearest desk item it can reach cleanly;
//   Break    a half-ball hit on the target to open a cluster;
//   Auto     what the player would do here: a clean pot, else a desk item
//            still wanted, else a riskier pot, else a break; with a strike
//            point of its own when one is given.
struct Shot {
  enum class Kind { Pot, Roll, Collect, Break, Auto } kind = Kind::Auto;
  int pocket = -1;
  eng::Vec2 point;    // Roll: layout pixels
  float power = 1.f;  // Pot: times the pace the player judges; Roll, Break: share of the pull
  int spin = 0;       // -1 draw, 0 centre, +1 follow
  int side = 0;       // Break: +1 hit the target's left half, -1 its right, 0 the more open side
};

inline Shot Pot(int pocket = -1, float pace = 1.f, int spin = 0) {
  Shot s;
  s.kind = Shot::Kind::Pot;
  s.pocket = pocket;
  s.power = pace;
  s.spin = spin;
  return s;
}
inline Shot Roll(float x, float y, float share, int spin = 0) {
  Shot s;
  s.kind = Shot::Kind::Roll;
  s.point = {x, y};
  s.power = share;
  s.spin = spin;
  return s;
}
inline Shot Collect() {
  Shot s;
  s.kind = Shot::Kind::Collect;
  return s;
}
inline Shot Break(float share, int side = 0) {
  Shot s;
  s.kind = Shot::Kind::Break;
  s.power = share;
  s.side = side;
  return s;
}
inline Shot Auto(int spin = 0) {
  Shot s;
  s.spin = spin;
  return s;
}

class TablePlayer {
 public:
  TablePlayer(GameHarness& game, Fingers& fingers) : m_game(game), m_fingers(fingers) {}

  // An unsteady hand: every pot is lined up with the guide's object-ball
  // line off by a normal error of `lineDegrees`, and every pull misses by
  // a share of `pull`. Off by default.
  void SetUnsteadyHand(float lineDegrees, float pull, uint32_t seed) {
    m_lineError = lineDegrees;
    m_pullError = pull;
    m_hand.seed(seed);
  }

  CGuiWorldLayer& World() const { return *GameWorld(); }
  float S() const { return TableScale(); }
  eng::Size View() const { return eng::Director::Instance().GetViewSize(); }
  void Frames(int n) { m_game.runner.StepFrames(n); }
  bool Verbose() const { return std::getenv("PLAYTEST_VERBOSE") != nullptr; }

  // ---- What the player sees ----
  std::vector<TableBall> Balls() const {
    std::vector<TableBall> out;
    for (const CBodySprite* sprite : World().m_vBodySprites) {
      if (IsPocketKind(sprite->m_eType)) continue;
      const b2Vec2 p = sprite->m_pBody->GetPosition();
      out.push_back({sprite->m_eType, {p.x * kPixelsPerMetre, p.y * kPixelsPerMetre}});
    }
    return out;
  }
  std::optional<eng::Vec2> Find(_ePhysicsType kind) const {
    for (const TableBall& b : Balls()) {
      if (b.kind == kind) return b.p;
    }
    return std::nullopt;
  }
  eng::Vec2 PocketCentre(int pocket) const {
    const b2Vec2 p = World().m_vBodySprites[static_cast<size_t>(pocket)]->m_pBody->GetPosition();
    return {p.x * kPixelsPerMetre, p.y * kPixelsPerMetre};
  }
  _eSlotItem PocketItem(int pocket) const { return World().m_eSlotItems[pocket]; }
  eng::Vec2 Cue() const { return World().m_pCue->GetPosition(); }
  float AimDegrees() const { return AngleOf(World().m_vAimTarget - Cue()); }
  bool Playing() const { return World().m_bPlaying; }
  // The cue is back on the white ball, the undo of a foul is over and the
  // slider has slid back to the top of the bar.
  bool Ready() const {
    const CGuiWorldLayer& w = World();
    return w.m_bPlaying && w.IsCueVisible() && w.m_pWhiteBall && w.m_fRetryTime == 0.f && w.m_bAimStarted &&
           w.m_pPowerCue && w.m_pPowerCue->GetNumberOfRunningActions() == 0 &&
           std::fabs(w.m_pPowerCue->GetPosition().y - 185.f * S()) < 0.01f;
  }
  // Share of the slider's travel this cue can pull.
  float Reach() const {
    const _stGameConfig& config = m_game.Data().GetConfig();
    return std::min(config.basePower + World().m_fCueAttr[CAT_POWER], config.maxPower) / config.maxPower;
  }
  // A layout point (960 x 640 design frame) on this screen.
  eng::Vec2 FromLayout(eng::Vec2 layout) const { return CGuiWorldLayer::LayoutToScreen(layout); }

  // ---- Waiting ----
  // Runs frames until the next shot can be played or the level has ended.
  bool WaitForTurn(int maxFrames = 60 * kSecond) {
    for (int i = 0; i < maxFrames; ++i) {
      if (!Playing() || Ready()) return true;
      Frames(1);
    }
    return false;
  }

  // ---- Touches ----
  // Turns the aim to `degrees` by dragging around the white ball (the aim
  // turns at half the finger's angular speed), then steps the wheel for
  // what a drag leaves over.
  void AimAt(float degrees) {
    for (int stroke = 0; stroke < 6; ++stroke) {
      const float d = Turn(degrees, AimDegrees());
      if (std::fabs(d) < 0.015f) break;
      if (std::fabs(d) < 0.3f && stroke > 0) {
        Wheel(d);
        continue;
      }
      // The finger sweeps twice the turn, at most 150 degrees a stroke.
      const float sweep = std::clamp(2.f * d, -150.f, 150.f);
      Drag(sweep);
    }
    const float left = Turn(degrees, AimDegrees());
    if (std::fabs(left) >= 0.015f) Wheel(left);
  }

  // Opens the strike-point selector, puts the cursor above (+1) or below
  // (-1) the ball's centre and closes the selector with a touch far out.
  void ChooseSpin(int spin) {
    if (spin == 0) return;
    const eng::Vec2 button = MiddleOf(World().m_pStrikeButton);
    m_fingers.Tap(button, 3);
    Frames(2);
    const eng::Vec2 o(View().width / 2.f, View().height / 2.f);
    const eng::Vec2 cursor = o + eng::Vec2(0.f, 100.f * S() * static_cast<float>(spin));
    m_fingers.Tap(cursor, 3);
    Frames(2);
    m_fingers.Tap(o + eng::Vec2(0.f, -260.f * S()), 3);
    Frames(2);
  }

  // Pulls the slider down by `share` of this cue's travel and lets go.
  void PullAndRelease(float share) {
    const float s = S();
    const eng::Size v = View();
    const float travel = std::clamp(share, 0.f, 1.f) * Reach() * 300.f * s;
    const eng::Vec2 grip(v.width / 2.f - 460.f * s, v.height / 2.f + 110.f * s);
    m_fingers.Down(1, grip);
    Frames(1);
    const int steps = std::max(1, static_cast<int>(travel / (12.f * s)));
    for (int i = 1; i <= steps; ++i) {
      m_fingers.Move(1, grip - eng::Vec2(0.f, travel * static_cast<float>(i) / static_cast<float>(steps)));
      Frames(1);
    }
    Frames(3);
    m_fingers.Up(1, grip - eng::Vec2(0.f, travel));
    Frames(1);
  }

  // ---- Judging a shot ----
  // Distance a lone ball rolls from `speed` (m/s) under the table's damping.
  static float RollDistance(float speed, float* speedAfter = nullptr, float within = 1e9f) {
    const float dt = 1.f / 60.f;
    float v = speed;
    float x = 0.f;
    for (int i = 0; i < 60 * 60 && v > 0.f; ++i) {
      float damping = 0.5f;
      if (v < 15.f) damping = ((30.f - v) / 30.f) * 0.5f + 0.5f;
      v = v / (1.f + dt * damping);
      // Below a pixel a frame the table also brakes 120 px/s every second.
      if (v < 60.f / kPixelsPerMetre) v -= 120.f / kPixelsPerMetre * dt;
      if (v < 0.15f) v = 0.f;
      x += v * dt * kPixelsPerMetre;
      if (x >= within) {
        if (speedAfter) *speedAfter = v;
        return x;
      }
    }
    if (speedAfter) *speedAfter = 0.f;
    return x;
  }
  // Speed (m/s) a ball needs to roll `pixels`.
  static float SpeedFor(float pixels) {
    float lo = 0.f, hi = 200.f;
    for (int i = 0; i < 40; ++i) {
      const float mid = (lo + hi) / 2.f;
      (RollDistance(mid) < pixels ? lo : hi) = mid;
    }
    return hi;
  }
  // Start speed that still has `arrive` m/s after `pixels`.
  static float StartSpeedFor(float pixels, float arrive) {
    float lo = arrive, hi = 300.f;
    for (int i = 0; i < 40; ++i) {
      const float mid = (lo + hi) / 2.f;
      float after = 0.f;
      RollDistance(mid, &after, pixels);
      (after < arrive ? lo : hi) = mid;
    }
    return hi;
  }
  // Share of the pull that gives the white ball `speed` m/s.
  float ShareForSpeed(float speed) const {
    const _stGameConfig& config = m_game.Data().GetConfig();
    const float mass = World().m_pWhiteBall->m_pBody->GetMass();
    // The world keeps its design size at every view size, so the impulse
    // of a pull does too.
    return speed * mass / config.maxPower / Reach();
  }

  struct Plan {
    bool ok = false;
    float aim = 0.f;
    float share = 0.f;  // may be above 1: the cue cannot reach that pace
    float cut = 0.f;
    int pocket = -1;
    int spin = 0;       // what the judgement adds to the shot's own
    std::string after;  // where the white ball may end up
    std::string what;
    std::string why;  // what speaks against it; empty when ok
  };

  // Share of the pull that rolls the white ball `pixels` on open cloth.
  float ShareToRoll(float pixels) const { return ShareForSpeed(SpeedFor(pixels)); }

  // Whether a ball moving from a to b touches another ball (other than
  // `except`) or comes near a bomb. Desk items are sensors and let it pass.
  std::string PathTrouble(eng::Vec2 a, eng::Vec2 b, eng::Vec2 except, bool whiteMoving) const {
    const float s = S();
    for (const TableBall& ball : Balls()) {
      if (Length(ball.p - except) < 1.f || Length(ball.p - a) < 1.f) continue;
      if (whiteMoving && ball.kind == PHYSICS_WHITE_BALL) continue;
      if (ball.kind == PHYSICS_BOMB && SegmentDistance(ball.p, a, b) < 30.f * s) return "bomb in the way; ";
      if (IsBallKind(ball.kind) && SegmentDistance(ball.p, a, b) < 22.f * s) return "ball in the way; ";
    }
    return "";
  }

  // The pot of `target` into `pocket`: the ghost-ball aim, the cut, whether
  // anything is in either path, where the white ball glances off to, and
  // the pull for a firm pace.
  Plan JudgePot(eng::Vec2 target, int pocket, float pace, float maxCut = 70.f, float misread = 0.f) const {
    Plan plan;
    plan.pocket = pocket;
    const float s = S();
    const eng::Vec2 white = *Find(PHYSICS_WHITE_BALL);
    const eng::Vec2 mouth = PocketMouth(pocket);
    const eng::Vec2 leave = Along(AngleOf(mouth - target) + misread);
    const eng::Vec2 ghost = target - leave * (22.f * s);
    const eng::Vec2 path = ghost - white;
    plan.aim = AngleOf(path);
    plan.cut = std::fabs(Turn(AngleOf(leave), plan.aim));
    plan.why += PathTrouble(white, ghost, target, true);
    const std::string objectPath = PathTrouble(target, mouth, target, false);
    if (!objectPath.empty()) plan.why += "object path: " + objectPath;
    if (plan.cut > maxCut) plan.why += "cut too thin; ";
    const _eSlotItem item = PocketItem(pocket);
    if (IsFoulSlotItem(item)) plan.why += "foul pocket; ";
    if (IsBlockSlotItem(item)) plan.why += "closed pocket; ";
    // The middle pockets take a ball only from steeply in front.
    if (pocket == 1 || pocket == 4) {
      const float approach = std::fabs(Turn(AngleOf(leave), pocket == 1 ? -90.f : 90.f));
      if (approach > 40.f) plan.why += "too flat for a middle pocket; ";
    }
    // Pace: the object ball would roll on past the pocket by a margin; the
    // white ball gives it 0.9 cos(cut) of its speed at the hit.
    const float objectSpeed = SpeedFor(pace * (Length(mouth - target) * 1.25f + 80.f * s));
    const float hitSpeed = objectSpeed / (0.9f * std::max(0.2f, std::cos(Rad(plan.cut))));
    plan.share = ShareForSpeed(StartSpeedFor(Length(path), hitSpeed));
    if (plan.share > 1.f) plan.why += "beyond the cue's reach; ";
    plan.after = WhiteAfterHit(ghost, plan.aim, AngleOf(leave), hitSpeed);
    // A full hit that lets the white ball roll in after the object ball is
    // played with draw, which brings it back instead.
    if (plan.after == "white follows the ball in; ") {
      plan.spin = -1;
      plan.after.clear();
    }
    plan.why += plan.after;
    if (FouledBefore(plan.aim)) plan.why += "fouled before; ";
    char what[96];
    std::snprintf(what, sizeof what, "pot ball %d into pocket %d (cut %.1f)",
                  static_cast<int>(World().m_eTargetBall) + 1, pocket, plan.cut);
    plan.what = what;
    plan.ok = plan.why.empty();
    return plan;
  }

  // The easiest pocket for the target: the smallest cut, a star or a life
  // pocket first. `strict` false lets the white ball's risk pass.
  Plan BestPot(float pace, bool strict = true) const {
    const std::optional<eng::Vec2> target = Find(World().m_eTargetBall);
    Plan best;
    best.why = "no target";
    if (!target) return best;
    float bestScore = 1e9f;
    for (int p = 0; p < 6; ++p) {
      Plan plan = JudgePot(*target, p, pace, strict ? 70.f : 78.f);
      if (Verbose())
        std::printf("      pocket %d: aim %.2f cut %.1f pull %.2f %s\n", p, plan.aim, plan.cut, plan.share,
                    plan.why.c_str());
      if (!strict && !plan.after.empty() && plan.why == plan.after && plan.after != "white runs into the bomb; ") {
        plan.ok = true;
      }
      if (!strict && plan.why == "cut too thin; ") plan.ok = true;
      if (!plan.ok) continue;
      const _eSlotItem item = PocketItem(p);
      float score = plan.cut + 40.f * std::max(0.f, plan.share - 0.7f);
      if (item == SLOT_ITEM_STAR || item == SLOT_ITEM_RANDOM_STAR) score -= 25.f;
      if (item == SLOT_ITEM_LIFE || item == SLOT_ITEM_RANDOM_LIFE) score -= 10.f;
      if (score < bestScore) {
        bestScore = score;
        best = plan;
      }
    }
    return best;
  }

  // The white ball straight over the nearest desk item it can reach with
  // nothing in the way, stopping a little past it, clear of the pockets.
  // `starsOnly` for a level that only wants a star.
  Plan CollectPlan(bool starsOnly, bool lenient = false) const {
    Plan best;
    best.why = "no item to collect";
    const float s = S();
    const eng::Vec2 white = *Find(PHYSICS_WHITE_BALL);
    float nearest = 1e9f;
    for (const TableBall& item : Balls()) {
      if (!(item.kind == PHYSICS_STAR || (!starsOnly && (item.kind == PHYSICS_LIFE || item.kind == PHYSICS_MONEY))))
        continue;
      const float d = Length(item.p - white);
      const eng::Vec2 dir = (item.p - white) / d;
      const eng::Vec2 stop = item.p + dir * (45.f * s);
      std::string why = PathTrouble(white, stop, white, true);
      if (!Inside(stop, 14.f * s) && !lenient) why += "stops on a cushion; ";
      if (FouledBefore(AngleOf(dir))) why += "fouled before; ";
      for (int p = 0; p < 6; ++p) {
        if (SegmentDistance(PocketMouth(p), white, stop) < 34.f * s) why += "passes a pocket; ";
      }
      if (!why.empty() || d > nearest) continue;
      nearest = d;
      best.ok = true;
      best.why.clear();
      best.aim = AngleOf(dir);
      best.share = ShareToRoll(d + 45.f * s);
      char what[64];
      std::snprintf(what, sizeof what, "collect item %d at (%.0f, %.0f)", static_cast<int>(item.kind), item.p.x,
                    item.p.y);
      best.what = what;
    }
    return best;
  }

  // A glancing hit on the target to move it and whatever lies by it, with
  // a look at where both balls run: never into the bomb, the white ball
  // never into a pocket. Tries the more open side first, then softer and
  // fuller hits.
  Plan BreakPlan(float share, int side) const {
    Plan plan;
    const std::optional<eng::Vec2> target = Find(World().m_eTargetBall);
    if (!target) {
      plan.why = "no target";
      return plan;
    }
    const float s = S();
    const eng::Vec2 white = *Find(PHYSICS_WHITE_BALL);
    const float d = Length(*target - white);
    const float straight = AngleOf(*target - white);
    auto room = [&](int sign) {
      const eng::Vec2 end = *target + Along(straight - static_cast<float>(sign) * 30.f) * (250.f * s);
      float score = 0.f;
      for (const TableBall& b : Balls()) {
        if (Length(b.p - *target) < 1.f) continue;
        if (IsBallKind(b.kind) && SegmentDistance(b.p, *target, end) < 22.f * s) score -= 1.f;
      }
      return score;
    };
    std::vector<int> sides;
    if (side != 0) {
      sides = {side};
    } else {
      sides = room(1) >= room(-1) ? std::vector<int>{1, -1} : std::vector<int>{-1, 1};
    }
    const float mass = World().m_pWhiteBall->m_pBody->GetMass();
    const _stGameConfig& config = m_game.Data().GetConfig();
    for (float pull : {share, share * 0.7f, share * 0.45f}) {
      for (float cut : {30.f, 15.f, 45.f}) {
        for (int sign : sides) {
          const float aim =
              straight + static_cast<float>(sign) * Deg(std::asin(std::min(1.f, std::sin(Rad(cut)) * 22.f * s / d)));
          if (FouledBefore(aim)) continue;
          const float start = pull * Reach() * config.maxPower / mass;
          float hit = 0.f;
          RollDistance(start, &hit, std::max(0.f, d - 22.f * s));
          const float leave = straight - static_cast<float>(sign) * cut;
          const eng::Vec2 ghost = *target - Along(leave) * (22.f * s);
          if (!PathTrouble(white, ghost, *target, true).empty()) continue;
          if (Trace(*target, Along(leave), RollDistance(0.9f * hit * std::cos(Rad(cut)))) == "bomb") continue;
          if (!WhiteAfterHit(ghost, aim, leave, hit).empty()) continue;
          plan.ok = true;
          plan.aim = aim;
          plan.share = pull;
          char what[96];
          std::snprintf(what, sizeof what, "move ball %d (%s, %.0f degree cut)",
                        static_cast<int>(World().m_eTargetBall) + 1, sign > 0 ? "left half" : "right half", cut);
          plan.what = what;
          return plan;
        }
      }
    }
    plan.ok = true;
    plan.aim = straight;
    // Soft, but hard enough to reach it still rolling.
    plan.share = std::max(share * 0.3f, ShareForSpeed(StartSpeedFor(std::max(0.f, d - 22.f * s), 1.5f)));
    plan.what = "nudge the target";
    return plan;
  }

  // Where a ball is aimed to drop: the middle of the gap between the two
  // cushion ends at the pocket (the jaws), so that it clears both.
  eng::Vec2 PocketMouth(int pocket) const {
    const eng::Size v = View();
    const eng::Vec2 c(v.width / 2.f, v.height / 2.f);
    // Jaw midpoints in design pixels from the screen centre, pocket order.
    static const eng::Vec2 kMouths[6] = {{-406.5f, -224.f}, {0.f, -236.f}, {406.5f, -224.f},
                                         {406.5f, 159.f},   {0.f, 173.f},  {-406.5f, 159.f}};
    return c + kMouths[pocket] * S();
  }

  // Whether a ball centre at q is on the cloth with `margin` to the cushions.
  bool Inside(eng::Vec2 q, float margin) const {
    const eng::Size v = View();
    const float s = S();
    const float left = v.width / 2.f - 409.f * s, right = v.width / 2.f + 409.f * s;
    const float bottom = v.height / 2.f - 225.f * s, top = v.height / 2.f + 162.f * s;
    return q.x > left + margin && q.x < right - margin && q.y > bottom + margin && q.y < top - margin;
  }

  // Follows a ball rolling `length` pixels from `from` along `dir`, off the
  // cushions, and tells what it meets first: a pocket or a bomb.
  std::string Trace(eng::Vec2 from, eng::Vec2 dir, float length) const {
    const float s = S();
    const eng::Size v = View();
    const float left = v.width / 2.f - 409.f * s, right = v.width / 2.f + 409.f * s;
    const float bottom = v.height / 2.f - 225.f * s, top = v.height / 2.f + 162.f * s;
    eng::Vec2 q = from;
    const float step = 4.f * s;
    for (float run = 0.f; run < length; run += step) {
      q += dir * step;
      if ((q.x < left && dir.x < 0.f) || (q.x > right && dir.x > 0.f)) dir.x = -dir.x;
      if ((q.y < bottom && dir.y < 0.f) || (q.y > top && dir.y > 0.f)) dir.y = -dir.y;
      for (int p = 0; p < 6; ++p) {
        if (Length(PocketMouth(p) - q) < 24.f * s) return "pocket";
      }
      for (const TableBall& b : Balls()) {
        if (b.kind == PHYSICS_BOMB && Length(b.p - q) < 30.f * s) return "bomb";
      }
    }
    return "";
  }

  // What the white ball runs into after the hit at `ghost` with `speed`
  // m/s: it glances off along the tangent line after a cut, or rolls on
  // after the object ball after a full hit (the collision leaves it a tenth
  // of its speed).
  std::string WhiteAfterHit(eng::Vec2 ghost, float aim, float leave, float speed) const {
    const float cut = Turn(aim, leave);
    const float along = 0.1f * std::cos(Rad(cut));
    const float across = std::fabs(std::sin(Rad(cut)));
    const eng::Vec2 dir = Along(leave) * along + Along(leave + (cut > 0.f ? 90.f : -90.f)) * across;
    const float rest = Length(dir);
    if (rest <= 0.f) return "";
    const std::string met = Trace(ghost, dir / rest, RollDistance(speed * rest) + 20.f * S());
    if (met == "pocket")
      return std::fabs(cut) < 8.f ? "white follows the ball in; " : "white may follow into a pocket; ";
    if (met == "bomb") return "white runs into the bomb; ";
    return "";
  }

  // After a fouled shot: that shot is not played again from there.
  void NoteFoul() { m_fouled.push_back(m_last); }
  bool FouledBefore(float aim) const {
    const std::optional<eng::Vec2> white = Find(PHYSICS_WHITE_BALL);
    for (const Tried& t : m_fouled) {
      if (white && Length(t.white - *white) < 1.f && std::fabs(Turn(t.aim, aim)) < 0.5f) return true;
    }
    return false;
  }

  // Frames the player looks at the table before each shot.
  void SetThinkTime(int frames) { m_thinkFrames = frames; }

  // Plays one shot; false when there was nothing to play it on.
  bool Play(const Shot& shot, std::string* log = nullptr) {
    Frames(m_thinkFrames);
    if (!Ready()) return true;  // the clock ran out meanwhile
    Plan plan = Judge(shot);
    if (!plan.ok && shot.kind != Shot::Kind::Pot) {
      if (log) *log += "cannot play: " + plan.why + "\n";
      return false;
    }
    char line[256];
    const int spin = shot.spin != 0 ? shot.spin : plan.spin;
    std::snprintf(line, sizeof line, "%s: aim %.2f pull %.2f spin %d %s%s", plan.what.c_str(), plan.aim,
                  std::min(plan.share, 1.f), spin, plan.why.empty() ? "" : "despite: ", plan.why.c_str());
    if (log) *log += std::string(line) + "\n";
    if (Verbose()) std::printf("    %s\n", line);
    m_last = {*Find(PHYSICS_WHITE_BALL), plan.aim};
    if (m_lineError > 0.f && plan.pocket >= 0) {
      const float misread = std::normal_distribution<float>(0.f, m_lineError)(m_hand);
      plan.aim = JudgePot(*Find(World().m_eTargetBall), plan.pocket, 1.f, 90.f, misread).aim;
    }
    if (m_pullError > 0.f) plan.share *= 1.f + std::normal_distribution<float>(0.f, m_pullError)(m_hand);
    AimAt(plan.aim);
    if (Verbose()) std::printf("      aimed %.3f (wanted %.3f)\n", AimDegrees(), plan.aim);
    ChooseSpin(spin);
    PullAndRelease(std::min(plan.share, 1.f));
    return true;
  }

  // One turn: the shot, then frames until the table is ready for the next
  // one or the level has ended. A shot that fouled is not tried again from
  // the same place. False when there was nothing to play or the balls never
  // came to rest.
  bool PlayTurn(const Shot& shot, std::string* log = nullptr) {
    const bool fouledBefore = World().m_bFoul;
    if (!Play(shot, log)) return false;
    bool fouled = false;
    for (int i = 0; i < 60 * kSecond && Playing() && !Ready(); ++i) {
      fouled = fouled || (World().m_bFoul && !fouledBefore) || World().m_fRetryTime != 0.f;
      Frames(1);
    }
    if (!WaitForTurn()) {
      if (log) *log += "the balls never came to rest\n";
      return false;
    }
    if (fouled) {
      NoteFoul();
      if (log) *log += "  (foul)\n";
    }
    return true;
  }

  Plan Judge(const Shot& shot) const {
    switch (shot.kind) {
      case Shot::Kind::Pot: {
        const std::optional<eng::Vec2> target = Find(World().m_eTargetBall);
        if (!target) return Plan{};
        return shot.pocket < 0 ? BestPot(shot.power) : JudgePot(*target, shot.pocket, shot.power, 85.f);
      }
      case Shot::Kind::Roll: {
        Plan plan;
        plan.ok = true;
        plan.aim = AngleOf(FromLayout(shot.point) - *Find(PHYSICS_WHITE_BALL));
        plan.share = shot.power;
        char what[64];
        std::snprintf(what, sizeof what, "roll to (%.0f, %.0f)", shot.point.x, shot.point.y);
        plan.what = what;
        return plan;
      }
      case Shot::Kind::Collect:
        return CollectPlan(false);
      case Shot::Kind::Break:
        return BreakPlan(shot.power, shot.side);
      case Shot::Kind::Auto:
        break;
    }
    const CGuiWorldLayer& w = World();
    const bool reward = IsRewardMode(w.m_eGameMode);
    Plan pot = BestPot(1.f);
    if (pot.ok) return pot;
    // Desk items: all of them in a reward level, a first star elsewhere.
    if (reward || w.m_nStarCount == 0) {
      Plan collect = CollectPlan(!reward);
      if (collect.ok) return collect;
    }
    if (reward && !Find(w.m_eTargetBall)) {
      Plan collect = CollectPlan(false, true);
      if (collect.ok) return collect;
    }
    pot = BestPot(1.f, false);
    if (pot.ok) return pot;
    return BreakPlan(0.45f, 0);
  }

  std::string Describe() const {
    std::string out;
    char line[128];
    std::snprintf(line, sizeof line, "target %d cues %u time %.1f stars %u fouled %d:", World().m_eTargetBall + 1,
                  World().m_nCueLeft, World().m_fTimeLeft, World().m_nStarCount, World().m_bFoul ? 1 : 0);
    out += line;
    for (const TableBall& b : Balls()) {
      std::snprintf(line, sizeof line, " %d@(%.0f,%.0f)", static_cast<int>(b.kind), b.p.x, b.p.y);
      out += line;
    }
    out += " pockets:";
    for (int p = 0; p < 6; ++p) {
      std::snprintf(line, sizeof line, " %d", static_cast<int>(PocketItem(p)));
      out += line;
    }
    return out;
  }

 private:
  // One stroke of the finger around the white ball, sweeping `sweep`
  // degrees, placed where the whole arc lies on the table and clear of the
  // power bar, the wheel and the top buttons.
  void Drag(float sweep) {
    const eng::Vec2 c = Cue();
    const float s = S();
    const eng::Size v = View();
    auto fine = [&](eng::Vec2 q) {
      return q.x > 80.f * s && q.x < v.width / 2.f + 400.f * s && q.y > 20.f * s && q.y < v.height - 100.f * s;
    };
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 8.f)));
    for (float radius : {110.f, 80.f, 150.f, 60.f, 200.f}) {
      for (int k = 0; k < 36; ++k) {
        const float start = static_cast<float>(k) * 10.f;
        bool ok = true;
        for (int i = 0; i <= steps && ok; ++i) {
          const float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
          ok = fine(c + Along(a) * (radius * s));
        }
        if (!ok) continue;
        m_fingers.Down(2, c + Along(start) * (radius * s));
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
          const float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
          m_fingers.Move(2, c + Along(a) * (radius * s));
          Frames(1);
        }
        m_fingers.Up(2, c + Along(start + sweep) * (radius * s));
        Frames(1);
        return;
      }
    }
    ADD_FAILURE() << "no room to drag around the white ball at (" << c.x << ", " << c.y << ")";
  }

  // Fine turn on the wheel: one step of 0.02 degrees per move event, a
  // drag up turning clockwise.
  void Wheel(float degrees) {
    const float s = S();
    const eng::Size v = View();
    const int steps = static_cast<int>(std::lround(std::fabs(degrees) / 0.02f));
    if (steps == 0) return;
    const float dy = degrees > 0.f ? -2.f : 2.f;  // counter-clockwise: drag down
    eng::Vec2 q(v.width / 2.f + 450.f * s, v.height / 2.f - 50.f * s - dy * static_cast<float>(steps) / 2.f);
    m_fingers.Down(4, q);
    Frames(1);
    for (int i = 0; i < steps; ++i) {
      q.y += dy;
      m_fingers.Move(4, q);
      if (i % 4 == 3) Frames(1);
    }
    m_fingers.Up(4, q);
    Frames(1);
  }

  GameHarness& m_game;
  Fingers& m_fingers;
  // Shots that fouled from where the white ball lies again after the undo;
  // the player does not play them twice.
  struct Tried {
    eng::Vec2 white;
    float aim;
  };
  std::vector<Tried> m_fouled;
  int m_thinkFrames = 0;
  float m_lineError = 0.f;
  float m_pullError = 0.f;
  std::mt19937 m_hand;
  Tried m_last{};
};

}  // namespace playtest
