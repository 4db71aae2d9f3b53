#pragma once
// A player at the table, headless: reads where the balls lie, plans a shot
// the way a player sizes one up, and makes it with touches at screen points
// only — a drag around the white ball to aim, the wheel for the last hundredths
// of a degree, the strike-point button and its selector, a pull on the power
// slider and the release. Nothing is struck by calling into the table.
//
// Screen pixels throughout (origin bottom-left, y up); angles in degrees,
// counter-clockwise from +x, as atan2 gives them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "data/data_manager.h"
#include "engine/core/director.h"
#include "engine/draw/sprite.h"
#include "engine/scene/scene.h"
#include "engine/ui/menu_item.h"
#include "gui/gui_manager.h"
#include "gui/menu_anim_item.h"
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

// How one shot is played. A pot names the pocket (or lets the player pick
// the easiest open one); a roll sends the white ball at a point of the
// layout, for a desk item or a safe position.
struct Shot {
  enum class Kind { Pot, Roll } kind = Kind::Pot;
  int pocket = -1;      // Pot: 0..5 as the table numbers them, -1 the easiest
  eng::Vec2 point;      // Roll: layout pixels
  float power = 1.f;    // Pot: times the pace the player judges; Roll: share of the pull
  int spin = 0;         // -1 draw, 0 centre, +1 follow
  float offset = 0.f;   // Pot: degrees added to the judged aim (a deliberate thin or thick hit)
  const char* note = "";
};

inline Shot Pot(int pocket = -1, float power = 1.f, int spin = 0, const char* note = "") {
  Shot s;
  s.pocket = pocket;
  s.power = power;
  s.spin = spin;
  s.note = note;
  return s;
}
inline Shot Roll(float x, float y, float share, int spin = 0, const char* note = "") {
  Shot s;
  s.kind = Shot::Kind::Roll;
  s.point = {x, y};
  s.power = share;
  s.spin = spin;
  s.note = note;
  return s;
}

class TablePlayer {
 public:
  explicit TablePlayer(GameHarness& game) : m_game(game) {}

  CGuiWorldLayer& World() const { return *m_game.Gui().GetWorld(); }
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
    m_game.runner.Tap(button, 3);
    Frames(2);
    const eng::Vec2 o(View().width / 2.f, View().height / 2.f);
    const eng::Vec2 cursor = o + eng::Vec2(0.f, 100.f * S() * static_cast<float>(spin));
    m_game.runner.Tap(cursor, 3);
    Frames(2);
    m_game.runner.Tap(o + eng::Vec2(0.f, -260.f * S()), 3);
    Frames(2);
  }

  // Pulls the slider down by `share` of this cue's travel and lets go.
  void PullAndRelease(float share) {
    const float s = S();
    const eng::Size v = View();
    const float travel = std::clamp(share, 0.f, 1.f) * Reach() * 300.f * s;
    const eng::Vec2 grip(v.width / 2.f - 460.f * s, v.height / 2.f + 110.f * s);
    m_game.runner.TouchDown(1, grip);
    Frames(1);
    const int steps = std::max(1, static_cast<int>(travel / (12.f * s)));
    for (int i = 1; i <= steps; ++i) {
      m_game.runner.TouchMove(1, grip - eng::Vec2(0.f, travel * static_cast<float>(i) / static_cast<float>(steps)));
      Frames(1);
    }
    Frames(3);
    m_game.runner.TouchUp(1, grip - eng::Vec2(0.f, travel));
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
    const float rate = gViewRate * gViewRate * gViewRate;
    return speed * mass / (rate * config.maxPower) / Reach();
  }

  struct Plan {
    bool ok = false;
    float aim = 0.f;
    float share = 0.f;  // may be above 1: the cue cannot reach that pace
    float cut = 0.f;
    int pocket = -1;
    std::string why;
  };

  // The pot of `target` into `pocket`: the ghost-ball aim, the cut, whether
  // another ball is in either path and the pull for a firm pace.
  Plan JudgePot(eng::Vec2 target, int pocket, float pace) const {
    Plan plan;
    plan.pocket = pocket;
    const float s = S();
    const float twoRadii = 22.f * s;
    const eng::Vec2 white = *Find(PHYSICS_WHITE_BALL);
    const eng::Vec2 mouth = PocketMouth(pocket);
    const eng::Vec2 leave = (mouth - target) / Length(mouth - target);
    const eng::Vec2 ghost = target - leave * twoRadii;
    const eng::Vec2 path = ghost - white;
    plan.aim = AngleOf(path);
    plan.cut = std::fabs(Turn(AngleOf(leave), plan.aim));
    for (const TableBall& b : Balls()) {
      if (b.kind == PHYSICS_WHITE_BALL || Length(b.p - target) < 1.f) continue;
      const bool ball = IsBallKind(b.kind);
      const float clearance = b.kind == PHYSICS_BOMB ? 24.f * s : (ball ? twoRadii : 0.f);
      if (clearance == 0.f) continue;
      if (SegmentDistance(b.p, white, ghost) < clearance) plan.why += "white path blocked; ";
      if (ball && SegmentDistance(b.p, target, mouth) < clearance) plan.why += "object path blocked; ";
    }
    if (plan.cut > 72.f) plan.why += "cut too thin; ";
    if (WhiteMayScratch(ghost, plan.aim, AngleOf(leave))) plan.why += "white may follow into a pocket; ";
    const _eSlotItem item = PocketItem(pocket);
    if (IsFoulSlotItem(item)) plan.why += "foul pocket; ";
    if (IsBlockSlotItem(item)) plan.why += "closed pocket; ";
    // Pace: the object ball rolls on past the pocket by a margin; the white
    // ball gives it 0.9 cos(cut) of its speed at the hit.
    const float objectSpeed = SpeedFor(pace * (Length(mouth - target) * 1.25f + 80.f * s));
    const float hitSpeed = objectSpeed / (0.9f * std::max(0.2f, std::cos(Rad(plan.cut))));
    plan.share = ShareForSpeed(StartSpeedFor(Length(path), hitSpeed));
    if (plan.share > 1.f) plan.why += "beyond the cue's reach; ";
    plan.ok = plan.why.empty();
    return plan;
  }

  // The easiest open pocket for the target: a clear pot with the smallest
  // cut, and a pocket paying a star or a life first.
  Plan BestPot(float pace) const {
    const std::optional<eng::Vec2> target = Find(World().m_eTargetBall);
    Plan best;
    best.why = "no target";
    if (!target) return best;
    float bestScore = 1e9f;
    for (int p = 0; p < 6; ++p) {
      Plan plan = JudgePot(*target, p, pace);
      if (Verbose()) std::printf("      pocket %d: aim %.2f cut %.1f pull %.2f %s\n", p, plan.aim, plan.cut, plan.share, plan.why.c_str());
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

  // Where a ball is aimed to drop: the middle of the gap between the two
  // cushion ends at the pocket (the jaws), so that it clears both.
  eng::Vec2 PocketMouth(int pocket) const {
    const float s = S();
    const eng::Size v = View();
    const eng::Vec2 c(v.width / 2.f, v.height / 2.f);
    // Jaw midpoints in design pixels from the screen centre, pocket order.
    static const eng::Vec2 kMouths[6] = {{-406.5f, -224.f}, {0.f, -236.f}, {406.5f, -224.f},
                                         {406.5f, 159.f},   {0.f, 173.f},  {-406.5f, 159.f}};
    return c + kMouths[pocket] * s;
  }

  // Whether the white ball, glancing off at `cut` along the tangent line
  // after the hit at `ghost`, runs straight into a pocket on its way.
  bool WhiteMayScratch(eng::Vec2 ghost, float aim, float leave) const {
    if (std::fabs(Turn(aim, leave)) < 3.f) return false;  // a full hit stops it
    const float side = Turn(aim, leave) > 0.f ? 90.f : -90.f;
    const eng::Vec2 dir = Along(leave + side);
    for (int p = 0; p < 6; ++p) {
      const eng::Vec2 m = PocketMouth(p);
      const eng::Vec2 to = m - ghost;
      const float along = to.x * dir.x + to.y * dir.y;
      if (along <= 0.f || along > 700.f * S()) continue;
      const float off = std::fabs(to.x * dir.y - to.y * dir.x);
      if (off < 30.f * S()) return true;
    }
    return false;
  }

  // Plays one shot of a script; false when it could not even be aimed.
  bool Play(const Shot& shot, std::string* log = nullptr) {
    float aim = 0.f;
    float share = 0.f;
    char line[256];
    if (shot.kind == Shot::Kind::Roll) {
      const eng::Vec2 white = *Find(PHYSICS_WHITE_BALL);
      aim = AngleOf(FromLayout(shot.point) - white);
      share = shot.power;
      std::snprintf(line, sizeof line, "roll to (%.0f, %.0f) aim %.2f pull %.2f spin %d %s", shot.point.x,
                    shot.point.y, aim, share, shot.spin, shot.note);
    } else {
      const std::optional<eng::Vec2> target = Find(World().m_eTargetBall);
      if (!target) return false;
      Plan plan = shot.pocket < 0 ? BestPot(shot.power) : JudgePot(*target, shot.pocket, shot.power);
      if (plan.pocket < 0) {
        if (log) *log += "no pot to play\n";
        return false;
      }
      aim = plan.aim + shot.offset;
      share = std::min(plan.share, 1.f);
      std::snprintf(line, sizeof line, "pot ball %d into pocket %d aim %.2f cut %.1f pull %.2f spin %d %s%s",
                    static_cast<int>(World().m_eTargetBall) + 1, plan.pocket, aim, plan.cut, share, shot.spin,
                    plan.why.c_str(), shot.note);
    }
    if (log) *log += std::string(line) + "\n";
    if (Verbose()) std::printf("    %s\n", line);
    AimAt(aim);
    if (Verbose()) std::printf("      aimed %.3f (wanted %.3f)\n", AimDegrees(), aim);
    ChooseSpin(shot.spin);
    PullAndRelease(share);
    return true;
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
        m_game.runner.TouchDown(2, c + Along(start) * (radius * s));
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
          const float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
          m_game.runner.TouchMove(2, c + Along(a) * (radius * s));
          Frames(1);
        }
        m_game.runner.TouchUp(2, c + Along(start + sweep) * (radius * s));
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
    m_game.runner.TouchDown(4, q);
    Frames(1);
    for (int i = 0; i < steps; ++i) {
      q.y += dy;
      m_game.runner.TouchMove(4, q);
      if (i % 4 == 3) Frames(1);
    }
    m_game.runner.TouchUp(4, q);
    Frames(1);
  }

  GameHarness& m_game;
};

}  // namespace playtest
