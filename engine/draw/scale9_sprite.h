#pragma once
// A nine-slice picture: the corners keep their size, the edges stretch along
// one axis and the centre along both, to fill the preferred (content) size.
//
// Cap insets are the centre rectangle in the frame's original picture, in
// pixels with the origin at the top-left (x, y, width, height). An empty
// rectangle means the middle third each way. When the preferred size is
// smaller than the two caps together, the caps shrink to fit.

#include <string>
#include <vector>

#include "engine/render/sprite_frame.h"
#include "engine/scene/node.h"

namespace eng {

class Scale9Sprite : public Node {
 public:
  static Scale9Sprite* Create(const std::string& frameName, const Rect& capInsets = Rect());
  // A null frame gives the placeholder.
  static Scale9Sprite* CreateWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());

  void SetSpriteFrame(SpriteFrame* frame);
  SpriteFrame* GetSpriteFrame() const { return m_frame; }
  void SetCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
  const Rect& GetCapInsets() const { return m_capInsets; }
  // The same as the content size.
  void SetPreferredSize(Size size) { SetContentSize(size); }
  Size GetPreferredSize() const { return GetContentSize(); }
  Size GetOriginalSize() const;

  // The nine pieces for the current size: source rectangles in the original
  // picture (y up) and where each lands in node space. Empty pieces are left
  // out.
  struct Piece {
    Rect source;
    Rect local;
  };
  std::vector<Piece> ComputePieces() const;

  const char* GetTypeName() const override { return "Scale9Sprite"; }
  std::string GetDescription() const override { return m_frameName; }
  void Draw(Renderer& renderer, const DrawContext& context) override;

  Scale9Sprite();
  using Node::Init;
  bool Init(SpriteFrame* frame, const std::string& name, const Rect& capInsets);

 protected:
  ~Scale9Sprite() override;

 private:
  SpriteFrame* m_frame = nullptr;
  std::string m_frameName;
  Rect m_capInsets;
};

}  // namespace eng
