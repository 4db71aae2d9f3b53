/*
 * Builds frames over a shared texture, each holding one reference on it from Init to destruction,
 * and works out where their pixels lie in the texture and in the untrimmed picture.
 */
#include "engine/render/sprite_frame.h"

#include "engine/render/texture.h"

namespace eng {

SpriteFrame* SpriteFrame::Create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
  return CreateAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::CreateWithTexture(Texture* texture) {
  if (!texture) return nullptr;
  Size size = texture->GetContentSize();
  return Create(texture, Rect(0.f, 0.f, size.width, size.height));
}

bool SpriteFrame::Init(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
  if (!texture) return false;
  m_texture = texture;
  m_texture->Retain();  // released in the destructor
  m_rect = rect;
  m_rotated = rotated;
  m_offset = offset;
  // One non-positive side discards both, and the frame then counts as untrimmed.
  m_originalSize = (originalSize.width > 0.f && originalSize.height > 0.f) ? originalSize : rect.size;
  return true;
}

SpriteFrame::~SpriteFrame() {
  if (m_texture) m_texture->Release();
}

Rect SpriteFrame::GetStoredRect() const {
  if (!m_rotated) return m_rect;
  return Rect(m_rect.origin, Size(m_rect.size.height, m_rect.size.width));
}

// An original of 100x80 with a 60x40 rect and offset (5, -10) gives (20 + 5, 20 - 10), so the rect
// is (25, 10, 60, 40).
Rect SpriteFrame::GetTrimmedRectInOriginal() const {
  float w = m_rect.size.width, h = m_rect.size.height;
  return Rect((m_originalSize.width - w) * 0.5f + m_offset.x, (m_originalSize.height - h) * 0.5f + m_offset.y, w, h);
}

}  // namespace eng
