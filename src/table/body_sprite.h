#pragma once
// The link between one Box2D body of the table and its pictures.
//
// The body belongs to the world; its user data points back here. The
// pictures are children of the table layer; this object only references them
// and removes them in OnDestory. Pockets have no pictures.

#include <box2d/box2d.h>

#include "table/table_types.h"

namespace eng {
class Node;
}

class CBodySprite {
 public:
  CBodySprite() = default;
  CBodySprite(const CBodySprite&) = delete;
  CBodySprite& operator=(const CBodySprite&) = delete;

  void setBody(b2Body* body) { m_pBody = body; }
  b2Body* getBody() const { return m_pBody; }
  // The kind is a pocket (13..18).
  bool isSlot() const { return IsPocketKind(m_eType); }

  // Moves the pictures to `position` (the body's position in pixels) and
  // cycles the bomb's flicker, one frame every 150 ms.
  void UpdatePosition(float dt, const b2Vec2& position);

  // Destroys the body in `world`, removes the pictures from the layer and
  // deletes this object. The caller takes the entry out of its list first.
  void OnDestory(eng::Node* layer, b2World* world);

  b2Body* m_pBody = nullptr;
  _ePhysicsType m_eType = kNoPhysicsType;
  float m_fTime = 0.f;              // seconds of UpdatePosition calls
  eng::Node* m_pShadow = nullptr;
  eng::Node* m_pImage = nullptr;
  eng::Node* m_pFlicker[3] = {nullptr, nullptr, nullptr};

 private:
  ~CBodySprite() = default;
};

// The sprite object a body carries, or null (the table's rails carry none).
inline CBodySprite* BodySpriteOf(const b2Body* body) {
  // Box2D offers the user data of a body only through a non-const body.
  return body ? reinterpret_cast<CBodySprite*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}
