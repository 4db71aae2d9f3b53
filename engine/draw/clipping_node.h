#pragma once
// Shows its children only inside (or, inverted, only outside) the shape of a
// stencil node.
//
// The renderer clips to rectangles, so the shape is the stencil's bounding
// rectangle in scene space: the union of the content boxes of the stencil
// and its visible descendants. For a sprite stencil with an alpha threshold
// below 1 the rectangle tightens to the pixels whose alpha is above the
// threshold. A hidden stencil has no shape. The stencil is not a child: it
// is placed in this node's space and is never drawn. Without a stencil the
// children show unclipped.

#include <string>
#include <cstdint>

#include "engine/scene/node.h"

namespace eng {

class SpriteFrame;
class Texture;

class ClippingNode : public Node {
 public:
  // The stencil is retained; it may be null.
  static ClippingNode* Create(Node* stencil = nullptr);

  void SetStencil(Node* stencil);
  Node* GetStencil() const { return m_stencil; }
  // 0..1; 1 (the default) uses the whole content box.
  void SetAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
  float GetAlphaThreshold() const { return m_alphaThreshold; }
  void SetInverted(bool inverted) { m_inverted = inverted; }
  bool IsInverted() const { return m_inverted; }

  // The clip rectangle in scene space for a node transform of `world`.
  Rect ComputeStencilRect(const Affine& world) const;

  void OnEnter() override;
  void OnExit() override;
  void Visit(Renderer& renderer, const Affine& parentWorld, Color4B parentDisplayed, bool parentCascadesOpacity,
             bool parentCascadesColor) override;
  const char* GetTypeName() const override { return "ClippingNode"; }

  ClippingNode() = default;
  using Node::Init;
  bool Init(Node* stencil);

 protected:
  ~ClippingNode() override;

 private:
  Rect OpaqueRectInOriginal(const SpriteFrame& frame, float threshold) const;
  // The stencil sprite's texture keeps its pixels from OnEnter until its
  // first scan, so that a renderer's upload does not make the scan read the
  // package file again.
  void PinStencilPixels();
  void UnpinStencilPixels() const;
  Rect StencilLocalRect(const Node& node, bool isStencil) const;
  void UniteSubtree(const Node& node, const Affine& world, bool isStencil, Rect& bounds, bool& any) const;

  // The last opaque-pixel scan, so a still stencil is scanned once.
  struct OpaqueCache {
    const SpriteFrame* frame = nullptr;
    uint64_t textureId = 0;
    uint32_t generation = 0;
    float threshold = -1.f;
    Rect frameRect;
    Rect rect;
  };
  mutable OpaqueCache m_opaqueCache;
  mutable Texture* m_pPinnedTexture = nullptr;  // retained while pinned
  Node* m_stencil = nullptr;
  float m_alphaThreshold = 1.f;
  bool m_inverted = false;
};

}  // namespace eng
