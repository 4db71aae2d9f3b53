#pragma once
// A picture node: a sprite frame (or a whole texture) drawn over the node's
// content size.
//
// The content size is the frame's original (untrimmed) size; the stored
// pixels are placed inside it by the frame's offset. The anchor defaults to
// the centre. Colour and opacity tint the picture; flips mirror it within
// the content box. A sprite asked for a frame name that is not loaded shows
// the magenta placeholder (and the cache counts the miss); its description
// is still the name asked for.

#include <string>

#include "engine/render/renderer.h"
#include "engine/render/sprite_frame.h"
#include "engine/scene/node.h"

namespace eng {

class Texture;

class Sprite : public Node {
 public:
  // No picture: draws nothing until a frame is set.
  static Sprite* Create();
  static Sprite* CreateWithSpriteFrameName(const std::string& frameName);
  // A null frame gives the placeholder.
  static Sprite* CreateWithSpriteFrame(SpriteFrame* frame);
  static Sprite* CreateWithTexture(Texture* texture);
  // `rect`: texture pixels, origin top-left.
  static Sprite* CreateWithTexture(Texture* texture, const Rect& rect);
  // A picture file through the texture cache; the placeholder when it cannot be read.
  static Sprite* CreateWithFile(const std::string& imagePath);

  // Also sets the content size to the frame's original size.
  virtual void SetSpriteFrame(SpriteFrame* frame);
  void SetSpriteFrame(const std::string& frameName);
  SpriteFrame* GetSpriteFrame() const { return m_frame; }
  // The name the sprite was made from (frame name, file, or empty).
  const std::string& GetSpriteFrameName() const { return m_frameName; }
  Texture* GetTexture() const;
  bool IsPlaceholder() const { return m_frame && m_frame->IsPlaceholder(); }

  void SetFlippedX(bool flipped) { m_flipX = flipped; }
  void SetFlippedY(bool flipped) { m_flipY = flipped; }
  bool IsFlippedX() const { return m_flipX; }
  bool IsFlippedY() const { return m_flipY; }

  const char* GetTypeName() const override { return "Sprite"; }
  std::string GetDescription() const override { return m_frameName; }
  void Draw(Renderer& renderer, const DrawContext& context) override;

  // Draws only what lies inside `part` (node space) of the picture, with the
  // given transform and colour. Progress bars draw through this.
  void DrawPart(Renderer& renderer, const Affine& world, Color4B color, const Rect& part) const;

  Sprite();
  using Node::Init;
  bool Init(SpriteFrame* frame, const std::string& name);

 protected:
  ~Sprite() override;

 private:
  SpriteFrame* m_frame = nullptr;
  std::string m_frameName;
  bool m_flipX = false;
  bool m_flipY = false;
};

// The texture pixels of `frame` that show the part `part` of its original
// picture (original space, y up), and the piece of `part` they cover (less
// than `part` where the sheet trimmed the border). False when none.
bool GetFramePart(const SpriteFrame& frame, const Rect& part, Rect& source, Rect& covered);

// Colour product of two tints (each channel a * b / 255).
Color4B MultiplyColor(Color4B a, Color4B b);

}  // namespace eng
