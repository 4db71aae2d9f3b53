#pragma once
// A parent for many particle systems that share one texture (the pocket
// effects). Children are drawn in the usual order; systems added to it take
// its texture. `capacity` is the number of particles it expects at most; more
// still draw, with one warning line.

#include "engine/scene/node.h"

namespace eng {

class Texture;

class ParticleBatchNode : public Node {
 public:
  // The texture is retained; null means each system keeps its own.
  static ParticleBatchNode* Create(Texture* texture, int capacity = 500);
  static ParticleBatchNode* CreateWithFile(const std::string& imageFile, int capacity = 500);

  using Node::AddChild;
  // Only particle systems belong here; anything else is added with a warning.
  void AddChild(Node* child, int localZ = 0, int tag = -1) override;

  Texture* GetTexture() const { return m_texture; }
  void SetTexture(Texture* texture);
  int GetCapacity() const { return m_capacity; }
  // Particles alive in all the systems.
  int GetParticleCount() const;

  const char* GetTypeName() const override { return "ParticleBatchNode"; }
  void Visit(Renderer& renderer, const Affine& parentWorld, Color4B parentDisplayed, bool parentCascadesOpacity,
             bool parentCascadesColor) override;

  ParticleBatchNode() = default;
  using Node::Init;
  bool Init(Texture* texture, int capacity);

 protected:
  ~ParticleBatchNode() override;

 private:
  Texture* m_texture = nullptr;
  int m_capacity = 0;
  bool m_warnedCapacity = false;
};

}  // namespace eng
