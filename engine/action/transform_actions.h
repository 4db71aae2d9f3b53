#pragma once
// Actions on a node's position, scale and rotation. Positions are in the
// parent's space (pixels), rotations in degrees clockwise, like Node's own.
//
// The "To" actions read the starting value when they start and end exactly
// on the given value. The "By" actions add their change on top of whatever
// else moves the node meanwhile (several can run at once).

#include "engine/action/action.h"
#include "engine/base/math.h"

namespace eng {

class MoveTo : public FiniteTimeAction {
 public:
  static MoveTo* Create(float duration, Vec2 position);
  void StartWithTarget(Node* target) override;
  void Update(float t) override;

 protected:
  MoveTo(float duration, Vec2 position) : FiniteTimeAction(duration), m_end(position) {}

 private:
  Vec2 m_start;
  Vec2 m_end;
};

class MoveBy : public FiniteTimeAction {
 public:
  static MoveBy* Create(float duration, Vec2 delta);
  void StartWithTarget(Node* target) override;
  void Update(float t) override;

 protected:
  MoveBy(float duration, Vec2 delta) : FiniteTimeAction(duration), m_delta(delta) {}

 private:
  Vec2 m_delta;
  Vec2 m_start;
  Vec2 m_previous;
};

class ScaleTo : public FiniteTimeAction {
 public:
  static ScaleTo* Create(float duration, float scale);
  static ScaleTo* Create(float duration, float scaleX, float scaleY);
  void StartWithTarget(Node* target) override;
  void Update(float t) override;

 protected:
  ScaleTo(float duration, float sx, float sy) : FiniteTimeAction(duration), m_endX(sx), m_endY(sy) {}

 private:
  float m_startX = 1.f, m_startY = 1.f;
  float m_endX, m_endY;
};

// Turns linearly from the current rotation to `degrees` (no wrapping: from
// 0 to 360 is one full clockwise turn).
class RotateTo : public FiniteTimeAction {
 public:
  static RotateTo* Create(float duration, float degrees);
  void StartWithTarget(Node* target) override;
  void Update(float t) override;

 protected:
  RotateTo(float duration, float degrees) : FiniteTimeAction(duration), m_end(degrees) {}

 private:
  float m_start = 0.f;
  float m_end;
};

class RotateBy : public FiniteTimeAction {
 public:
  static RotateBy* Create(float duration, float deltaDegrees);
  void StartWithTarget(Node* target) override;
  void Update(float t) override;

 protected:
  RotateBy(float duration, float delta) : FiniteTimeAction(duration), m_delta(delta) {}

 private:
  float m_delta;
  float m_start = 0.f;
  float m_previous = 0.f;
};

// A cubic Bézier curve from the node's position when the action starts,
// pulled towards two control points, to an end point (all in the parent's
// space).
struct BezierConfig {
  Vec2 control1;
  Vec2 control2;
  Vec2 end;
};

class BezierTo : public FiniteTimeAction {
 public:
  static BezierTo* Create(float duration, const BezierConfig& config);
  static BezierTo* Create(float duration, Vec2 control1, Vec2 control2, Vec2 end) {
    return Create(duration, BezierConfig{control1, control2, end});
  }
  void StartWithTarget(Node* target) override;
  void Update(float t) override;
  // Point of the cubic with these four points at t.
  static Vec2 PointAt(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, float t);

 protected:
  BezierTo(float duration, const BezierConfig& config) : FiniteTimeAction(duration), m_config(config) {}

 private:
  BezierConfig m_config;
  Vec2 m_start;
};

}  // namespace eng
