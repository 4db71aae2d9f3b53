/*
 * Init copies the director's view size once, so the view must be set before it runs.
 */
#include "engine/scene/layer.h"

#include "engine/core/director.h"

namespace eng {

Layer* Layer::Create() { return CreateAutoreleased<Layer>(); }

bool Layer::Init() {
  SetContentSize(Director::Instance().GetViewSize());
  SetAnchorPoint({0.f, 0.f});
  SetPosition(Vec2{0.f, 0.f});
  return true;
}

}  // namespace eng
