/*
 * Limits the drawing of a node's subtree to the bounding rectangle of a stencil node, or to
 * everything outside it when inverted. Each Visit unites the boxes of the stencil's visible
 * subtree in world space and pushes the result as a clip rectangle. A sprite as the stencil's root
 * can be narrowed to its pixels above the alpha threshold; that scan is costly, so its last result
 * is cached. OnEnter pins the texture's pixels for the first scan, and the scan or OnExit lets
 * them go.
 */
#include "engine/draw/clipping_node.h"

#include <cmath>

#include "engine/draw/sprite.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

// Negative sizes count as empty too, which the inverted case in Visit relies on.
bool HasArea(const Rect& r) { return r.size.width > 0.f && r.size.height > 0.f; }

}  // namespace

// The stored pixels of the frame more opaque than `threshold` (0..1), as a
// rectangle of the original picture (y up); empty when none are.
Rect ClippingNode::OpaqueRectInOriginal(const SpriteFrame& frame, float threshold) const {
  const Texture* texture = frame.GetTexture();
  if (!texture) return Rect(Vec2(), frame.GetOriginalSize());
  // There is one cache entry, so a stencil that switches between frames is scanned again at each
  // switch. The texture and rectangle are compared as well as the frame's address, because a frame
  // can change or another can take its address.
  if (m_opaqueCache.frame == &frame && m_opaqueCache.textureId == texture->GetId() &&
      m_opaqueCache.generation == texture->GetGeneration() && m_opaqueCache.threshold == threshold &&
      m_opaqueCache.frameRect == frame.GetRect()) {
    return m_opaqueCache.rect;
  }
  // A scan that had to read the package file again leaves it released after.
  const bool hadPixels = texture->HasPixels();
  const Image& image = texture->GetImage();
  Rect stored = frame.GetStoredRect();
  // Only pixels the texture has: a sheet may describe a frame past its edge.
  Rect inside = stored.Intersection(Rect(0.f, 0.f, static_cast<float>(image.width), static_cast<float>(image.height)));
  // Scan coordinates stay relative to the stored rectangle's origin.
  int x0 = static_cast<int>(stored.MinX()), y0 = static_cast<int>(stored.MinY());
  int fromX = static_cast<int>(inside.MinX()) - x0, fromY = static_cast<int>(inside.MinY()) - y0;
  int toX = static_cast<int>(inside.MaxX()) - x0, toY = static_cast<int>(inside.MaxY()) - y0;
  // The comparison below is strict: a threshold of 0.5 gives 127, so alpha 128 counts and 127 does
  // not. With 0, any pixel that is not fully transparent counts.
  int limit = static_cast<int>(std::floor(threshold * 255.f));
  // The minimums start at the far edge so that the first hit lowers them; maxX stays -1 when
  // nothing is found.
  int minX = toX, minY = toY, maxX = -1, maxY = -1;
  for (int y = fromY; y < toY; ++y) {
    for (int x = fromX; x < toX; ++x) {
      if (image.GetPixel(x0 + x, y0 + y).a > limit) {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
      }
    }
  }
  Rect result;
  if (maxX >= 0) {
    // Stored pixels to the upright picture (u right, v down).
    float u0, v0, uw, vh;
    if (!frame.IsRotated()) {
      u0 = static_cast<float>(minX);
      v0 = static_cast<float>(minY);
      // Both ends are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
      uw = static_cast<float>(maxX - minX + 1);
      vh = static_cast<float>(maxY - minY + 1);
    } else {
      // Stored (s, t) shows upright (t, height - 1 - s).
      float height = frame.GetRect().size.height;
      u0 = static_cast<float>(minY);
      uw = static_cast<float>(maxY - minY + 1);
      // With an upright height of 20, stored columns 2 to 5 become rows 14 to 17: v0 = 20 - 6 = 14
      // and vh = 4.
      v0 = height - static_cast<float>(maxX + 1);
      vh = static_cast<float>(maxX - minX + 1);
    }
    Rect trimmed = frame.GetTrimmedRectInOriginal();
    // Turns v, counted down from the top, into y counted up. If the trimmed picture ends at y =
    // 30, v0 = 14 and vh = 4 give a bottom edge at 12.
    result = Rect(trimmed.MinX() + u0, trimmed.MaxY() - v0 - vh, uw, vh);
  }
  // An empty result is stored too, so a fully transparent frame is not scanned on every visit.
  m_opaqueCache = {&frame, texture->GetId(), texture->GetGeneration(), threshold, frame.GetRect(), result};
  if (!hadPixels) texture->ReleasePixels();
  UnpinStencilPixels();
  return result;
}

Rect ClippingNode::StencilLocalRect(const Node& node, bool isStencil) const {
  Size content = node.GetContentSize();
  // Only the stencil's root is tested by alpha; its descendants, and any node at a threshold of 1
  // or more, count with their whole content size.
  if (!isStencil || m_alphaThreshold >= 1.f) return Rect(Vec2(), content);
  const auto* sprite = dynamic_cast<const Sprite*>(&node);
  if (!sprite || !sprite->GetSpriteFrame()) return Rect(Vec2(), content);
  const SpriteFrame& frame = *sprite->GetSpriteFrame();
  Rect inOriginal = OpaqueRectInOriginal(frame, m_alphaThreshold);
  if (!HasArea(inOriginal)) return Rect();
  Size original = frame.GetOriginalSize();
  // The sprite may be stretched: a picture 100 wide shown 200 wide doubles x and width. An
  // original size of zero keeps the scale at 1 and avoids a division by zero.
  float sx = original.width > 0.f ? content.width / original.width : 1.f;
  float sy = original.height > 0.f ? content.height / original.height : 1.f;
  Rect local(inOriginal.MinX() * sx, inOriginal.MinY() * sy, inOriginal.size.width * sx, inOriginal.size.height * sy);
  // Mirrors the rectangle within the content: with a width of 100, a span of 10 to 30 moves to 70
  // to 90.
  if (sprite->IsFlippedX()) local.origin.x = content.width - local.MaxX();
  if (sprite->IsFlippedY()) local.origin.y = content.height - local.MaxY();
  return local;
}

void ClippingNode::UniteSubtree(const Node& node, const Affine& world, bool isStencil, Rect& bounds,
                                bool& any) const {
  // A hidden node takes its whole subtree out of the shape, while a visible one without area still
  // has its children counted.
  if (!node.IsVisible()) return;
  Rect local = StencilLocalRect(node, isStencil);
  if (HasArea(local)) {
    Rect box = world.ApplyRect(local);
    // The first box is taken as it is; uniting it with the default rectangle could stretch the
    // shape to the origin.
    bounds = any ? bounds.Union(box) : box;
    any = true;
  }
  for (const Node* child : node.GetChildren()) {
    UniteSubtree(*child, world * child->GetNodeToParentTransform(), false, bounds, any);
  }
}

ClippingNode::~ClippingNode() {
  UnpinStencilPixels();
  SafeRelease(m_stencil);
}

void ClippingNode::PinStencilPixels() {
  UnpinStencilPixels();
  const auto* sprite = dynamic_cast<const Sprite*>(m_stencil);
  if (m_alphaThreshold >= 1.f || !sprite || !sprite->GetSpriteFrame()) return;
  Texture* texture = sprite->GetSpriteFrame()->GetTexture();
  // The cached scan already covers this texture, so no pin is taken for it.
  if (!texture || m_opaqueCache.textureId == texture->GetId()) return;
  texture->PinPixels();
  // Keeps the texture alive until the unpin, even if the sprite changes its frame in between.
  texture->Retain();  // released with the pin
  m_pPinnedTexture = texture;
}

void ClippingNode::UnpinStencilPixels() const {
  if (!m_pPinnedTexture) return;
  Texture* texture = m_pPinnedTexture;
  // Cleared first, so that a repeated call does nothing. Release comes last because it may free
  // the texture. The method is const because the scan, itself const, calls it.
  m_pPinnedTexture = nullptr;
  texture->UnpinPixels();
  texture->Release();
}

bool ClippingNode::Init(Node* stencil) {
  SetStencil(stencil);
  return true;
}

ClippingNode* ClippingNode::Create(Node* stencil) { return CreateAutoreleased<ClippingNode>(stencil); }

void ClippingNode::SetStencil(Node* stencil) {
  if (stencil == m_stencil) return;
  if (m_stencil && IsRunning()) m_stencil->OnExit();
  // The new stencil is retained before the old one is released, in case releasing the old one
  // would free the new one with it.
  SafeRetain(stencil);  // released when replaced and in the destructor
  SafeRelease(m_stencil);
  m_stencil = stencil;
  if (m_stencil && IsRunning()) m_stencil->OnEnter();
}

void ClippingNode::OnEnter() {
  Node::OnEnter();
  // The stencil is held apart from the children, so enter and exit are passed on by hand, here and
  // in SetStencil; the two must stay paired.
  if (m_stencil) m_stencil->OnEnter();
  PinStencilPixels();
}

void ClippingNode::OnExit() {
  UnpinStencilPixels();
  if (m_stencil) m_stencil->OnExit();
  Node::OnExit();
}

Rect ClippingNode::ComputeStencilRect(const Affine& world) const {
  if (!m_stencil) return Rect();
  Rect bounds;
  bool any = false;
  // The stencil is placed in this node's own space, so `world` has to be this node's world
  // transform, not its parent's.
  UniteSubtree(*m_stencil, world * m_stencil->GetNodeToParentTransform(), true, bounds, any);
  return any ? bounds : Rect();
}

void ClippingNode::Visit(Renderer& renderer, const Affine& parentWorld, Color4B parentDisplayed,
                         bool parentCascadesOpacity, bool parentCascadesColor) {
  if (!IsVisible()) return;
  if (!m_stencil) {
    Node::Visit(renderer, parentWorld, parentDisplayed, parentCascadesOpacity, parentCascadesColor);
    return;
  }
  Rect shape = ComputeStencilRect(parentWorld * GetNodeToParentTransform());
  if (!m_inverted) {
    // Pushed even when empty: a stencil without a shape lets nothing through here, whereas the
    // inverted case below then cuts nothing away.
    renderer.PushClipRect(shape);
    Node::Visit(renderer, parentWorld, parentDisplayed, parentCascadesOpacity, parentCascadesColor);
    renderer.PopClipRect();
    return;
  }
  if (!HasArea(shape)) {
    Node::Visit(renderer, parentWorld, parentDisplayed, parentCascadesOpacity, parentCascadesColor);
    return;
  }
  // Outside a rectangle: the bands below, above, left and right of it.
  Rect all = renderer.GetClipRect();
  // The bands do not overlap, so nothing is blended twice. For a clip of 960x640 and a shape at
  // (100, 200) sized 300x100 they are 960x200 below, 960x340 above, 100x100 left and 560x100
  // right.
  const Rect bands[4] = {
      Rect(all.MinX(), all.MinY(), all.size.width, shape.MinY() - all.MinY()),
      Rect(all.MinX(), shape.MaxY(), all.size.width, all.MaxY() - shape.MaxY()),
      Rect(all.MinX(), shape.MinY(), shape.MinX() - all.MinX(), shape.size.height),
      Rect(shape.MaxX(), shape.MinY(), all.MaxX() - shape.MaxX(), shape.size.height),
  };
  for (const Rect& band : bands) {
    // A shape reaching past an edge of the clip gives that side a band of zero or negative size.
    if (!HasArea(band)) continue;
    renderer.PushClipRect(band);
    // The subtree is visited once for each band, up to four times a frame, so a child's Visit must
    // not count on running once per frame.
    Node::Visit(renderer, parentWorld, parentDisplayed, parentCascadesOpacity, parentCascadesColor);
    renderer.PopClipRect();
  }
}

}  // namespace eng
