/*
 * Draws a retained sprite frame, whole or in part, as one textured quad. The factories pick a
 * frame, falling back to a placeholder, and Init stores it through SetSpriteFrame, which also
 * resets the content size. Draw and DrawPart both scale from the frame's original picture to the
 * content size and then mirror for flips; DrawPart first runs that path backwards to find the
 * wanted texels with GetFramePart.
 */
#include "engine/draw/sprite.h"

#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace eng {
namespace {

Rect MirrorX(const Rect& r, float width) { return Rect(width - r.MaxX(), r.MinY(), r.size.width, r.size.height); }
Rect MirrorY(const Rect& r, float height) { return Rect(r.MinX(), height - r.MaxY(), r.size.width, r.size.height); }

}  // namespace

// Clips `part`, given in the original picture with y up, to what trimming left, then finds the
// matching texture rectangle. On false, `source` is untouched but `covered` has already been
// overwritten.
bool GetFramePart(const SpriteFrame& frame, const Rect& part, Rect& source, Rect& covered) {
  Rect trimmed = frame.GetTrimmedRectInOriginal();
  covered = trimmed.Intersection(part);
  if (covered.size.width <= 0.f || covered.size.height <= 0.f) return false;
  // Position inside the upright stored picture, u right and v down.
  float u = covered.MinX() - trimmed.MinX();
  // Measured down from the top edge: trimmed y 10..50 and covered y 20..40 give v = 10.
  float v = trimmed.MaxY() - covered.MaxY();
  float w = covered.size.width, h = covered.size.height;
  const Rect& rect = frame.GetRect();
  // A rotated frame's rect keeps its upright size. With height 30, v 5 and h 10 the stored x
  // offset is 30 - 5 - 10 = 15, and w and h swap.
  if (!frame.IsRotated()) {
    source = Rect(rect.MinX() + u, rect.MinY() + v, w, h);
  } else {
    // Stored turned clockwise: upright (u, v) is stored at (height - v, u).
    source = Rect(rect.MinX() + rect.size.height - v - h, rect.MinY() + u, h, w);
  }
  return true;
}

Color4B MultiplyColor(Color4B a, Color4B b) {
  // Adding 127 rounds to nearest, so 255 leaves the other factor unchanged; plain truncation would
  // darken slightly. The product is computed as int and cannot overflow.
  auto mul = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  return Color4B(mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a));
}

Sprite::Sprite() { SetAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
  if (m_frame) m_frame->Release();
}

bool Sprite::Init(SpriteFrame* frame, const std::string& name) {
  m_frameName = name;
  // Skipped for null because SetSpriteFrame would put in the placeholder; a sprite from Create()
  // stays frameless and draws nothing.
  if (frame) SetSpriteFrame(frame);
  return true;
}

Sprite* Sprite::Create() { return CreateAutoreleased<Sprite>(static_cast<SpriteFrame*>(nullptr), std::string()); }

Sprite* Sprite::CreateWithSpriteFrameName(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::Instance().GetSpriteFrameOrPlaceholder(frameName);
  return CreateAutoreleased<Sprite>(frame, frameName);
}

Sprite* Sprite::CreateWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) frame = SpriteFrameCache::Instance().GetSpriteFrameOrPlaceholder("(null frame)");
  return CreateAutoreleased<Sprite>(frame, frame->GetName());
}

Sprite* Sprite::CreateWithTexture(Texture* texture) {
  if (!texture) return CreateWithSpriteFrame(nullptr);
  SpriteFrame* frame = SpriteFrame::CreateWithTexture(texture);
  return CreateAutoreleased<Sprite>(frame, texture->GetKey());
}

Sprite* Sprite::CreateWithTexture(Texture* texture, const Rect& rect) {
  if (!texture) return CreateWithSpriteFrame(nullptr);
  SpriteFrame* frame = SpriteFrame::Create(texture, rect);
  if (!frame) return CreateWithSpriteFrame(nullptr);
  return CreateAutoreleased<Sprite>(frame, texture->GetKey());
}

Sprite* Sprite::CreateWithFile(const std::string& imagePath) {
  Texture* texture = TextureCache::Instance().AddImage(imagePath);
  // A failed load keeps the requested path as the placeholder's name.
  SpriteFrame* frame = texture ? SpriteFrame::CreateWithTexture(texture)
                               : SpriteFrameCache::Instance().GetSpriteFrameOrPlaceholder(imagePath);
  return CreateAutoreleased<Sprite>(frame, imagePath);
}

void Sprite::SetSpriteFrame(SpriteFrame* frame) {
  if (!frame) frame = SpriteFrameCache::Instance().GetSpriteFrameOrPlaceholder("(null frame)");
  // Setting the same frame again skips the reference counting but still refreshes the name and
  // size below.
  if (frame != m_frame) {
    frame->Retain();  // released when replaced and in the destructor
    if (m_frame) m_frame->Release();
    m_frame = frame;
  }
  // A placeholder or unnamed frame leaves the earlier name, so the one passed to Init survives.
  if (!frame->IsPlaceholder() && !frame->GetName().empty()) m_frameName = frame->GetName();
  // This discards a content size set by hand.
  SetContentSize(frame->GetOriginalSize());
}

void Sprite::SetSpriteFrame(const std::string& frameName) {
  SetSpriteFrame(SpriteFrameCache::Instance().GetSpriteFrameOrPlaceholder(frameName));
  // Assigned last, so the requested name wins over the frame's own.
  m_frameName = frameName;
}

Texture* Sprite::GetTexture() const { return m_frame ? m_frame->GetTexture() : nullptr; }

void Sprite::Draw(Renderer& renderer, const DrawContext& context) {
  if (!m_frame) return;
  Size content = GetContentSize();
  Size original = m_frame->GetOriginalSize();
  QuadDraw quad;
  quad.texture = m_frame->GetTexture();
  quad.source = m_frame->GetStoredRect();
  quad.sourceRotated = m_frame->IsRotated();
  Rect local = m_frame->GetTrimmedRectInOriginal();
  if (content != original && original.width > 0.f && original.height > 0.f) {
    // A content size set by hand stretches the picture over it.
    float sx = content.width / original.width, sy = content.height / original.height;
    local = Rect(local.MinX() * sx, local.MinY() * sy, local.size.width * sx, local.size.height * sy);
  }
  // The flip flags only turn the texels; an off-centre trimmed rectangle must move too. In a width
  // of 100, x 10..40 becomes 60..90.
  if (m_flipX) local = MirrorX(local, content.width);
  if (m_flipY) local = MirrorY(local, content.height);
  quad.local = local;
  quad.world = context.world;
  quad.color = context.color;
  quad.blend = GetBlendFunc();
  quad.flipX = m_flipX;
  quad.flipY = m_flipY;
  quad.name = &m_frameName;
  renderer.DrawQuad(quad);
}

// `part` is in content units, as displayed after flipping. The colour is used as passed, so the
// caller multiplies in the sprite's own tint.
void Sprite::DrawPart(Renderer& renderer, const Affine& world, Color4B color, const Rect& part) const {
  if (!m_frame) return;
  Size content = GetContentSize();
  Size original = m_frame->GetOriginalSize();
  if (original.width <= 0.f || original.height <= 0.f || content.width <= 0.f || content.height <= 0.f) return;
  // Into the unflipped original picture's space.
  Rect wanted = part;
  // Mirroring is its own inverse, so the same call undoes the flip. It comes before the division
  // because it uses the content width.
  if (m_flipX) wanted = MirrorX(wanted, content.width);
  if (m_flipY) wanted = MirrorY(wanted, content.height);
  float sx = content.width / original.width, sy = content.height / original.height;
  wanted = Rect(wanted.MinX() / sx, wanted.MinY() / sy, wanted.size.width / sx, wanted.size.height / sy);
  Rect source, covered;
  if (!GetFramePart(*m_frame, wanted, source, covered)) return;
  // Placed from `covered`, not `wanted`: where trimming removed pixels the quad shrinks instead of
  // stretching the rest.
  Rect local(covered.MinX() * sx, covered.MinY() * sy, covered.size.width * sx, covered.size.height * sy);
  if (m_flipX) local = MirrorX(local, content.width);
  if (m_flipY) local = MirrorY(local, content.height);
  QuadDraw quad;
  quad.texture = m_frame->GetTexture();
  quad.source = source;
  quad.sourceRotated = m_frame->IsRotated();
  quad.local = local;
  quad.world = world;
  quad.color = color;
  quad.blend = GetBlendFunc();
  quad.flipX = m_flipX;
  quad.flipY = m_flipY;
  quad.name = &m_frameName;
  renderer.DrawQuad(quad);
}

}  // namespace eng
