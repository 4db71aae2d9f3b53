#include "engine/draw/scale9_sprite.h"

#include <algorithm>

#include "engine/draw/sprite.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"

namespace eng {

Scale9Sprite::Scale9Sprite() { SetAnchorPoint(Vec2(0.5f, 0.5f)); }

Scale9Sprite::~Scale9Sprite() {
  if (m_frame) m_frame->Release();
}

bool Scale9Sprite::Init(SpriteFrame* frame, const std::string& name, const Rect& capInsets) {
  m_frameName = name;
  m_capInsets = capInsets;
  SetSpriteFrame(frame);
  SetContentSize(frame->GetOriginalSize());
  return true;
}

Scale9Sprite* Scale9Sprite::Create(const std::string& frameName, const Rect& capInsets) {
  SpriteFrame* frame = SpriteFrameCache::Instance().GetSpriteFrameOrPlaceholder(frameName);
  return CreateAutoreleased<Scale9Sprite>(frame, frameName, capInsets);
}

Scale9Sprite* Scale9Sprite::CreateWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame) frame = SpriteFrameCache::Instance().GetSpriteFrameOrPlaceholder("(null frame)");
  return CreateAutoreleased<Scale9Sprite>(frame, frame->GetName(), capInsets);
}

void Scale9Sprite::SetSpriteFrame(SpriteFrame* frame) {
  if (!frame) frame = SpriteFrameCache::Instance().GetSpriteFrameOrPlaceholder("(null frame)");
  if (frame == m_frame) return;
  frame->Retain();  // released when replaced and in the destructor
  if (m_frame) m_frame->Release();
  m_frame = frame;
}

Size Scale9Sprite::GetOriginalSize() const { return m_frame ? m_frame->GetOriginalSize() : Size(); }

std::vector<Scale9Sprite::Piece> Scale9Sprite::ComputePieces() const {
  std::vector<Piece> pieces;
  if (!m_frame) return pieces;
  Size original = m_frame->GetOriginalSize();
  Size size = GetContentSize();
  if (original.width <= 0.f || original.height <= 0.f || size.width <= 0.f || size.height <= 0.f) return pieces;

  Rect centre = m_capInsets;
  if (centre.size.width <= 0.f || centre.size.height <= 0.f) {
    centre = Rect(original.width / 3.f, original.height / 3.f, original.width / 3.f, original.height / 3.f);
  }
  // Cap widths in the original picture, clamped to it.
  float left = Clamp(centre.MinX(), 0.f, original.width);
  float right = Clamp(original.width - centre.MaxX(), 0.f, original.width - left);
  float top = Clamp(centre.MinY(), 0.f, original.height);
  float bottom = Clamp(original.height - centre.MaxY(), 0.f, original.height - top);

  // Caps on screen; shrunk together when they do not fit.
  float dl = left, dr = right, dt = top, db = bottom;
  if (dl + dr > size.width) {
    float k = size.width / (dl + dr);
    dl *= k;
    dr *= k;
  }
  if (dt + db > size.height) {
    float k = size.height / (dt + db);
    dt *= k;
    db *= k;
  }
  // Column and row edges, y up: row 0 is the bottom.
  const float srcX[4] = {0.f, left, original.width - right, original.width};
  const float dstX[4] = {0.f, dl, size.width - dr, size.width};
  const float srcY[4] = {0.f, bottom, original.height - top, original.height};
  const float dstY[4] = {0.f, db, size.height - dt, size.height};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect source(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
      Rect local(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]);
      if (source.size.width <= 0.f || source.size.height <= 0.f || local.size.width <= 0.f ||
          local.size.height <= 0.f) {
        continue;
      }
      pieces.push_back({source, local});
    }
  }
  return pieces;
}

void Scale9Sprite::Draw(Renderer& renderer, const DrawContext& context) {
  if (!m_frame) return;
  for (const Piece& piece : ComputePieces()) {
    Rect texturePart, covered;
    if (!GetFramePart(*m_frame, piece.source, texturePart, covered)) continue;
    // Trimming may leave only part of the piece; map it into the piece's place.
    float kx = piece.local.size.width / piece.source.size.width;
    float ky = piece.local.size.height / piece.source.size.height;
    QuadDraw quad;
    quad.texture = m_frame->GetTexture();
    quad.source = texturePart;
    quad.sourceRotated = m_frame->IsRotated();
    quad.local = Rect(piece.local.MinX() + (covered.MinX() - piece.source.MinX()) * kx,
                      piece.local.MinY() + (covered.MinY() - piece.source.MinY()) * ky, covered.size.width * kx,
                      covered.size.height * ky);
    quad.world = context.world;
    quad.color = context.color;
    quad.blend = GetBlendFunc();
    quad.name = &m_frameName;
    renderer.DrawQuad(quad);
  }
}

}  // namespace eng
