/*
 * Groups particle systems under one node and hands its texture to them, both when a system is
 * added and when the texture changes later. Drawing is left to the base class; Visit only adds a
 * one-time warning when the live particle count passes the capacity.
 */
#include "engine/draw/particle_batch_node.h"

#include "engine/base/log.h"
#include "engine/draw/particle_system.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace eng {

ParticleBatchNode::~ParticleBatchNode() { SafeRelease(m_texture); }

bool ParticleBatchNode::Init(Texture* texture, int capacity) {
  SetTexture(texture);
  m_capacity = capacity > 0 ? capacity : 0;
  return true;
}

ParticleBatchNode* ParticleBatchNode::Create(Texture* texture, int capacity) {
  return CreateAutoreleased<ParticleBatchNode>(texture, capacity);
}

ParticleBatchNode* ParticleBatchNode::CreateWithFile(const std::string& imageFile, int capacity) {
  return Create(TextureCache::Instance().AddImage(imageFile), capacity);
}

void ParticleBatchNode::SetTexture(Texture* texture) {
  if (texture == m_texture) return;
  SafeRetain(texture);  // released when replaced and in the destructor
  SafeRelease(m_texture);
  m_texture = texture;
  // Clearing the texture stops here, so the systems keep the one they already hold.
  if (!m_texture) return;
  for (Node* child : GetChildren()) {
    if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->SetTexture(m_texture);
  }
}

void ParticleBatchNode::AddChild(Node* child, int localZ, int tag) {
  if (auto* system = dynamic_cast<ParticleSystem*>(child)) {
    // Setting it before Node::AddChild means the system already has the shared texture if it
    // enters the scene during that call.
    if (m_texture) system->SetTexture(m_texture);
  } else if (child) {
    ENG_LOG_WARN("render: a %s added to a particle batch node", child->GetTypeName());
  }
  Node::AddChild(child, localZ, tag);
}

int ParticleBatchNode::GetParticleCount() const {
  int count = 0;
  for (const Node* child : GetChildren()) {
    if (const auto* system = dynamic_cast<const ParticleSystem*>(child)) count += system->GetParticleCount();
  }
  return count;
}

void ParticleBatchNode::Visit(Renderer& renderer, const Affine& parentWorld, Color4B parentDisplayed,
                              bool parentCascadesOpacity, bool parentCascadesColor) {
  // The cheap tests come first, so the particles are not counted once the warning has been given,
  // while the node is hidden or when the capacity is 0.
  if (!m_warnedCapacity && m_capacity > 0 && IsVisible() && GetParticleCount() > m_capacity) {
    m_warnedCapacity = true;
    ENG_LOG_WARN("render: particle batch node over its capacity of %d", m_capacity);
  }
  Node::Visit(renderer, parentWorld, parentDisplayed, parentCascadesOpacity, parentCascadesColor);
}

}  // namespace eng
