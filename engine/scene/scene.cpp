/*
 * Init takes the size from the director's view once; nothing here resizes the scene later.
 */
#include "engine/scene/scene.h"

#include "engine/core/director.h"

namespace eng {

Scene* Scene::Create() { return CreateAutoreleased<Scene>(); }

bool Scene::Init() {
  SetContentSize(Director::Instance().GetViewSize());
  SetAnchorPoint({0.f, 0.f});
  SetPosition(Vec2{0.f, 0.f});
  return true;
}

}  // namespace eng
