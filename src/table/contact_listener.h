#pragma once
// Hands Box2D's contact events of the table's world back to the table layer.
// Called from inside b2World::Step: nothing here creates or destroys bodies.

#include <box2d/box2d.h>

class CGuiWorldLayer;

class CContactListener : public b2ContactListener {
 public:
  explicit CContactListener(CGuiWorldLayer* layer) : m_pLayer(layer) {}

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

 private:
  CGuiWorldLayer* m_pLayer;  // not owned; the layer owns this listener
};
