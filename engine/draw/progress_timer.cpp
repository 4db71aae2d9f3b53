/*
 * Draws a percentage-dependent rectangle of a retained sprite's picture, stretched over the node's
 * content box. The setters only store state; Draw derives the rectangle afresh through
 * GetVisibleRect, converts it to the sprite's own units and hands it to Sprite::DrawPart, which
 * handles flipping and trimming.
 */
#include "engine/draw/progress_timer.h"

#include "engine/draw/sprite.h"
#include "engine/render/renderer.h"

namespace eng {

ProgressTimer::ProgressTimer() { SetAnchorPoint(Vec2(0.5f, 0.5f)); }

ProgressTimer::~ProgressTimer() { SafeRelease(m_sprite); }

bool ProgressTimer::Init(Sprite* sprite) {
  SetSprite(sprite);
  return true;
}

ProgressTimer* ProgressTimer::Create(Sprite* sprite) { return CreateAutoreleased<ProgressTimer>(sprite); }

void ProgressTimer::SetSprite(Sprite* sprite) {
  if (sprite == m_sprite) return;
  // The new sprite is retained first, in case the old one holds the last reference to it.
  SafeRetain(sprite);  // released when replaced and in the destructor
  SafeRelease(m_sprite);
  m_sprite = sprite;
  SetContentSize(sprite ? sprite->GetContentSize() : Size());
}

void ProgressTimer::SetMidpoint(Vec2 midpoint) {
  m_midpoint = Vec2(Clamp(midpoint.x, 0.f, 1.f), Clamp(midpoint.y, 0.f, 1.f));
}

void ProgressTimer::SetBarChangeRate(Vec2 rate) {
  m_changeRate = Vec2(Clamp(rate.x, 0.f, 1.f), Clamp(rate.y, 0.f, 1.f));
}

void ProgressTimer::SetPercentage(float percentage) {
  // NaN compares false both ways and ends up as 0.
  m_percentage = percentage > 0.f ? (percentage < 100.f ? percentage : 100.f) : 0.f;
}

Rect ProgressTimer::GetVisibleRect() const {
  Size size = GetContentSize();
  float p = m_percentage / 100.f;
  if (p <= 0.f) return Rect(0.f, 0.f, 0.f, 0.f);
  // Visible fraction along each axis, and where it starts.
  float fx = 1.f - m_changeRate.x + m_changeRate.x * p;
  float fy = 1.f - m_changeRate.y + m_changeRate.y * p;
  // With rate 1, midpoint 0.5 and 25 %, fx is 0.25 and x0 is 0.5 * 0.75 = 0.375, so 0.375 to 0.625
  // of the width shows. Rate 0 gives fraction 1 starting at 0.
  float x0 = m_midpoint.x * (1.f - fx);
  float y0 = m_midpoint.y * (1.f - fy);
  return Rect(x0 * size.width, y0 * size.height, fx * size.width, fy * size.height);
}

std::string ProgressTimer::GetDescription() const {
  return m_sprite ? m_sprite->GetDescription() : std::string();
}

void ProgressTimer::Draw(Renderer& renderer, const DrawContext& context) {
  if (!m_sprite) return;
  Rect visible = GetVisibleRect();
  if (visible.size.width <= 0.f || visible.size.height <= 0.f) return;
  Size size = GetContentSize();
  Size spriteSize = m_sprite->GetContentSize();
  if (spriteSize.width <= 0.f || spriteSize.height <= 0.f) return;
  // The sprite's picture stretched over this content box.
  Affine world = context.world * Affine::Scaling(size.width / spriteSize.width, size.height / spriteSize.height);
  // Back to sprite units: with a box 200 wide and a sprite 100 wide, 50..100 becomes 25..50, which
  // the world scale of 2 undoes. A non-empty visible rectangle implies a non-zero size to divide
  // by.
  Rect part(visible.MinX() * spriteSize.width / size.width, visible.MinY() * spriteSize.height / size.height,
            visible.size.width * spriteSize.width / size.width, visible.size.height * spriteSize.height / size.height);
  Color4B tint(m_sprite->GetColor(), m_sprite->GetOpacity());
  m_sprite->DrawPart(renderer, world, MultiplyColor(context.color, tint), part);
}

}  // namespace eng
