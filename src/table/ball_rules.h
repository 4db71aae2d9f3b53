#pragma once
// The rules that measure balls on the table: rolling resistance and rest,
// the off-table bound, the reach of a pocket and of a desk item. Plain
// arithmetic on the table frame: lengths in design pixels from the frame's
// origin (bottom-left of the 960 x 640 design frame), speeds in metres per
// second of the physics world (32 design pixels a metre, table_scale.h).

#include <cmath>
#include <cstdint>

// ---- Rolling resistance ----

// The world steps this often, a frame each.
constexpr float kWorldStep = 1.f / 60.f;
// Under this linear and angular speed a body is damped the harder the
// slower it goes; above, it keeps the base damping.
constexpr float kRollingThreshold = 15.f;
constexpr float kBaseDamping = 0.5f;
// A body slower than this stops dead.
constexpr float kRestSpeed = 0.15f;
// Damping alone slows a ball exponentially: below a pixel a frame it would
// crawl on for seconds and tens of pixels before the rest speed catches it.
// Under this speed (one design pixel a frame) a ball also loses a fixed
// amount of speed every second, so it rolls out within a fraction of a
// second once it barely moves.
constexpr float kCrawlSpeed = 60.f / 32.f;
constexpr float kCrawlBrake = 120.f / 32.f;  // metres per second, each second

// The damping of a body turning at `w` and moving at `v`.
inline float RollingDamping(float w, float v) {
  if (w < kRollingThreshold && v < kRollingThreshold) {
    float damping = ((30.f - w - v) / 30.f) * 0.5f + 0.5f;
    if (damping < 0.f) damping = 0.f;
    return damping;
  }
  return kBaseDamping;
}

// What the crawl brake and the rest do to a body moving at `v`: a crawling
// body is braked by one frame of kCrawlBrake (`braked`, new `speed`); a
// body then under kRestSpeed stops. Only the speed counts: a ball is drawn
// unrotated and every contact is frictionless, so its spin never shows and
// never moves it. (Contacts leave a tiny spin of either sign from rounding;
// a test of the spin would keep a ball crawling until the physics library
// puts it to sleep.)
struct _stRestStep {
  float speed = 0.f;
  bool braked = false;  // slow the body down to `speed` (when it does not stop)
  bool stop = false;    // the body comes to rest
};
inline _stRestStep BrakeAndRest(float v) {
  const float crawlBrake = kCrawlBrake * kWorldStep;
  _stRestStep step;
  step.speed = v;
  if (step.speed > 0.f && step.speed < kCrawlSpeed) {
    step.speed -= crawlBrake;
    step.braked = step.speed > kRestSpeed;
  }
  step.stop = step.speed < kRestSpeed;
  return step;
}

// ---- Reach ----

// A ball whose centre is this far from the table's middle, in whole design
// pixels, has left the table (flown over a cushion) and counts as pocketed.
// The middle of the cloth sits 33 pixels below the frame's centre.
constexpr float kOffTableHalfWidth = 464.f;
constexpr float kOffTableHalfHeight = 247.f;
constexpr float kClothCentreX = 480.f;
constexpr float kClothCentreY = 320.f - 33.f;
inline bool IsOffTable(float x, float y) {
  return static_cast<float>(static_cast<int32_t>(std::fabs(x - kClothCentreX))) >= kOffTableHalfWidth ||
         static_cast<float>(static_cast<int32_t>(std::fabs(y - kClothCentreY))) >= kOffTableHalfHeight;
}

// A ball picks up a desk item whose centre is closer than this.
constexpr float kDeskItemReach = 20.f;
// A ball drops into a pocket whose centre is closer than this.
constexpr double kPocketReach = 22.0;
inline bool InPocketReach(float ballX, float ballY, float pocketX, float pocketY) {
  const double dx = static_cast<double>(ballX) - pocketX;
  const double dy = static_cast<double>(ballY) - pocketY;
  return std::sqrt(dx * dx + dy * dy) < kPocketReach;
}

// ---- Follow and draw ----

// The strike mark rests at this height on the strike button (button
// pixels); a mark more than kSpinDeadZone whole pixels above it strikes
// the white ball above its centre (follow), below it under (draw).
constexpr float kStrikeMarkRestY = 45.f;
constexpr int kSpinDeadZone = 2;
// The fullness of a hit counts up to this share (a full hit at 90 degrees
// of cut would be 1).
constexpr float kMaxHitFullness = 0.95f;

// The follow/draw correction when the white ball's first contact with a
// ball ends: its momentum (`px`, `py`, kg m/s) is turned towards the aim
// direction (`aimX`, `aimY`, any length, not zero) for follow or back
// against it for draw, the more the fuller the hit (`cutAngle` degrees).
// The impulse to apply comes back in `ix`, `iy`.
inline void FollowDrawImpulse(float px, float py, float aimX, float aimY, float cutAngle, bool follow, float* ix,
                              float* iy) {
  float h = cutAngle / 90.f;
  if (h > kMaxHitFullness) h = kMaxHitFullness;
  const float momentum = std::sqrt(px * px + py * py);
  const float aimLength = std::sqrt(aimX * aimX + aimY * aimY);
  const float scale = momentum / aimLength;
  aimX *= scale;
  aimY *= scale;
  const float turnX = follow ? (1.f - h) * aimX : (1.f - h) * (-aimX);
  const float turnY = follow ? (1.f - h) * aimY : (1.f - h) * (-aimY);
  *ix = turnX - px + h * px;
  *iy = turnY - py + h * py;
}
