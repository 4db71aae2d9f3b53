#pragma once
// The layout scale of the table and its two frames.
//
// What is drawn is scaled: every design length on screen is multiplied by
// s = gViewRate x gTextureRate about the screen centre.
//
// What is simulated is not: the physics world is the 960 x 640 design frame
// (origin bottom-left, y up) in metres of 32 design pixels, at every view
// size. A shot therefore does the same thing on every screen, and the
// physics library's fixed limits (its slop, the largest move of a body in
// one step) meet the same numbers everywhere. The rules that measure the
// table (rest speeds, pocket reach, the predicted path) work in this table
// frame, in design pixels; only the pictures are placed on screen with
// TableToScreen, and touches come in with ScreenToTable. On a 960 x 640
// screen the two frames are the same.

#include <box2d/b2_body.h>

#include "core/game_kernel.h"
#include "engine/base/math.h"
#include "engine/core/director.h"

inline float TableScale() { return gViewRate * gTextureRate; }

constexpr float kPixelsPerMetre = 32.f;
// The centre of the design frame, which sits on the centre of the screen.
constexpr float kTableCentreX = 480.f;
constexpr float kTableCentreY = 320.f;

// A point of the table frame (design pixels) on this screen.
inline eng::Vec2 TableToScreen(eng::Vec2 p) {
  const eng::Size view = eng::Director::Instance().GetViewSize();
  const float s = TableScale();
  return {view.width / 2.f + (p.x - kTableCentreX) * s, view.height / 2.f + (p.y - kTableCentreY) * s};
}

// A screen point (a touch, a picture's place) in the table frame.
inline eng::Vec2 ScreenToTable(eng::Vec2 p) {
  const eng::Size view = eng::Director::Instance().GetViewSize();
  const float s = TableScale();
  return {kTableCentreX + (p.x - view.width / 2.f) / s, kTableCentreY + (p.y - view.height / 2.f) / s};
}

// A body's position in the table frame, in design pixels.
inline eng::Vec2 TablePosition(const b2Body* body) {
  const b2Vec2 p = body->GetPosition();
  return {p.x * kPixelsPerMetre, p.y * kPixelsPerMetre};
}

// Where a body's pictures go on screen.
inline eng::Vec2 ScreenPosition(const b2Body* body) { return TableToScreen(TablePosition(body)); }

inline b2Vec2 TableToMetres(eng::Vec2 p) { return {p.x / kPixelsPerMetre, p.y / kPixelsPerMetre}; }
