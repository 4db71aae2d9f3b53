#pragma once
// The root of what the director shows. A scene covers the view: its content
// size is the director's view size when it is created, at (0, 0) with the
// anchor at the bottom-left, so scene space is view-sized pixels with the
// origin at the bottom-left.

#include "engine/scene/node.h"

namespace eng {

class Scene : public Node {
 public:
  static Scene* Create();
  bool Init() override;
  const char* GetTypeName() const override { return "Scene"; }

  Scene() = default;

 protected:
  ~Scene() override = default;
};

}  // namespace eng
