#pragma once
// A named picture inside a texture, as a sprite sheet describes it.
//
// `rect` is where the picture's pixels are in the texture (origin top-left)
// with the picture's own, upright width and height. A rotated frame is
// stored turned 90 degrees clockwise, so it covers rect.size.height x
// rect.size.width texture pixels from rect.origin. Sheets may trim the
// transparent border: the stored pixels are a part of an original picture
// of `originalSize`, and `offset` is how far the centre of the stored part
// lies from the original's centre (pixels, y up). Sprites take the original
// size as their content size.

#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace eng {

class Texture;

class SpriteFrame : public Ref {
 public:
  // Autoreleased; retains the texture. A zero original size means `rect`'s size.
  static SpriteFrame* Create(Texture* texture, const Rect& rect, bool rotated = false, Vec2 offset = {},
                             Size originalSize = {});
  // The whole texture.
  static SpriteFrame* CreateWithTexture(Texture* texture);

  Texture* GetTexture() const { return m_texture; }
  const Rect& GetRect() const { return m_rect; }
  bool IsRotated() const { return m_rotated; }
  Vec2 GetOffset() const { return m_offset; }
  Size GetOriginalSize() const { return m_originalSize; }
  // Texture pixels actually covered: rect's size, swapped for rotated frames.
  Rect GetStoredRect() const;
  // Where the stored pixels sit inside the original picture, in the
  // picture's space (origin bottom-left, y up).
  Rect GetTrimmedRectInOriginal() const;

  // The cache name ("Game_Img_Gun001.png"); empty for frames made in code.
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  // The magenta square that stands in for a frame that is not loaded.
  bool IsPlaceholder() const { return m_placeholder; }
  void SetPlaceholder(bool on) { m_placeholder = on; }

  SpriteFrame() = default;
  bool Init(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

 protected:
  ~SpriteFrame() override;

 private:
  Texture* m_texture = nullptr;
  Rect m_rect;
  bool m_rotated = false;
  Vec2 m_offset;
  Size m_originalSize;
  std::string m_name;
  bool m_placeholder = false;
};

}  // namespace eng
