#pragma once
// A touch as the game sees it: scene coordinates (origin bottom-left, y up).

#include "engine/base/math.h"

namespace eng {

struct Touch {
  int id = 0;
  Vec2 location;       // now, scene space
  Vec2 previous;       // at the previous event of this touch
  Vec2 start;          // where it went down
  Vec2 GetLocation() const { return location; }
  Vec2 GetPreviousLocation() const { return previous; }
  Vec2 GetStartLocation() const { return start; }
  Vec2 GetDelta() const { return location - previous; }
};

// View coordinates (origin top-left, y down, pixels) to scene coordinates.
constexpr Vec2 ViewToScene(Vec2 view, Size viewSize) { return {view.x, viewSize.height - view.y}; }
constexpr Vec2 SceneToView(Vec2 scene, Size viewSize) { return {scene.x, viewSize.height - scene.y}; }

}  // namespace eng
