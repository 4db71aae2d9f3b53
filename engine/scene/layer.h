#pragma once
// A full-view node that screens derive from to group their elements and
// take input (through Node's touch and key handlers). Like Scene, it covers
// the view from the bottom-left corner.

#include "engine/scene/node.h"

namespace eng {

class Layer : public Node {
 public:
  static Layer* Create();
  bool Init() override;
  const char* GetTypeName() const override { return "Layer"; }

  Layer() = default;

 protected:
  ~Layer() override = default;
};

}  // namespace eng
