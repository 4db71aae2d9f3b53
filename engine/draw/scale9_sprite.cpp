#include "engine/draw/scale9_sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/sprite.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"

namespace eng {
namespace {

// The three columns and rows of the nine pieces: their edges in the
// original picture (y up) and in node space. Pieces share edge values, so
// neighbours meet exactly.
struct Grid {
  float srcX[4], dstX[4], srcY[4], dstY[4];

  bool HasPiece(int col, int row) const {
    return srcX[col + 1] > srcX[col] && srcY[row + 1] > srcY[row] && dstX[col + 1] > dstX[col] &&
           dstY[row + 1] > dstY[row];
  }
  Rect Source(int col, int row) const {
    return Rect(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
  }
  Rect Local(int col, int row) const {
    return Rect(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]);
  }
};

// False when there is nothing to draw.
bool ComputeGrid(Size original, const Rect& capInsets, Size size, Grid& grid) {
  if (original.width <= 0.f || original.height <= 0.f || size.width <= 0.f || size.height <= 0.f) return false;
  Rect centre = capInsets;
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
  // Row 0 is the bottom.
  const float srcX[4] = {0.f, left, original.width - right, original.width};
  const float dstX[4] = {0.f, dl, size.width - dr, size.width};
  const float srcY[4] = {0.f, bottom, original.height - top, original.height};
  const float dstY[4] = {0.f, db, size.height - dt, size.height};
  std::copy(srcX, srcX + 4, grid.srcX);
  std::copy(dstX, dstX + 4, grid.dstX);
  std::copy(srcY, srcY + 4, grid.srcY);
  std::copy(dstY, dstY + 4, grid.dstY);
  return true;
}

}  // namespace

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
  Grid grid;
  if (!m_frame || !ComputeGrid(m_frame->GetOriginalSize(), m_capInsets, GetContentSize(), grid)) return pieces;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (!grid.HasPiece(col, row)) continue;
      pieces.push_back({grid.Source(col, row), grid.Local(col, row)});
    }
  }
  return pieces;
}

void Scale9Sprite::Draw(Renderer& renderer, const DrawContext& context) {
  Grid grid;
  if (!m_frame || !ComputeGrid(m_frame->GetOriginalSize(), m_capInsets, GetContentSize(), grid)) return;
  const Affine& world = context.world;
  // Upright on screen (scaled or mirrored, not turned): each column and row
  // edge goes to scene space once and is rounded to a whole pixel there, so
  // neighbouring pieces share the very same edge and no seam can open
  // between them, whatever the scale.
  const bool upright = world.b == 0.f && world.c == 0.f;
  float sceneX[4], sceneY[4];
  if (upright) {
    for (int i = 0; i < 4; ++i) {
      sceneX[i] = std::floor(world.a * grid.dstX[i] + world.tx + 0.5f);
      sceneY[i] = std::floor(world.d * grid.dstY[i] + world.ty + 0.5f);
    }
  }
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (!grid.HasPiece(col, row)) continue;
      const Rect source = grid.Source(col, row);
      Rect texturePart, covered;
      if (!GetFramePart(*m_frame, source, texturePart, covered)) continue;
      // Trimming may leave only part of the piece; map it into the piece's place.
      const float fx0 = (covered.MinX() - source.MinX()) / source.size.width;
      const float fx1 = (covered.MaxX() - source.MinX()) / source.size.width;
      const float fy0 = (covered.MinY() - source.MinY()) / source.size.height;
      const float fy1 = (covered.MaxY() - source.MinY()) / source.size.height;
      QuadDraw quad;
      quad.texture = m_frame->GetTexture();
      quad.source = texturePart;
      quad.sourceRotated = m_frame->IsRotated();
      if (upright) {
        // Whole pieces keep the snapped edges exactly; a trimmed part is
        // placed between them and snapped the same way.
        auto place = [](const float* edges, int i, float f0, float f1, float& lo, float& hi) {
          const float a = edges[i], b = edges[i + 1];
          lo = f0 <= 0.f ? a : std::floor(a + (b - a) * f0 + 0.5f);
          hi = f1 >= 1.f ? b : std::floor(a + (b - a) * f1 + 0.5f);
        };
        float x0, x1, y0, y1;
        place(sceneX, col, fx0, fx1, x0, x1);
        place(sceneY, row, fy0, fy1, y0, y1);
        if (x0 == x1 || y0 == y1) continue;
        // A mirroring transform lands the piece the other way round.
        quad.flipX = x1 < x0;
        quad.flipY = y1 < y0;
        quad.local = Rect(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
        quad.world = Affine::Identity();
      } else {
        const Rect local = grid.Local(col, row);
        quad.local = Rect(local.MinX() + local.size.width * fx0, local.MinY() + local.size.height * fy0,
                          local.size.width * (fx1 - fx0), local.size.height * (fy1 - fy0));
        quad.world = world;
      }
      quad.color = context.color;
      quad.blend = GetBlendFunc();
      quad.name = &m_frameName;
      renderer.DrawQuad(quad);
    }
  }
}

}  // namespace eng
