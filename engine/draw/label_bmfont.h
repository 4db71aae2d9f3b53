#pragma once
// A text node in a bitmap font.
//
// Layout, in the label's own space (y up): lines are lineHeight apart and
// the first line is at the top of the content box. Along a line each glyph
// is placed at the pen position plus its xoffset, and the pen moves by its
// xadvance, by the font's kerning for the pair it forms with the next
// character, and by the additional kerning between characters. A line's
// width is where the pen stops after its last character (the additional
// kerning is not added after it); the content size is the widest line by
// lineHeight times the number of lines. "\n" starts a new line. Characters
// the font lacks are skipped (logged once per font and character).
//
// The anchor defaults to the centre. Colour and opacity tint every glyph.
// A label whose font cannot be loaded draws nothing and has no size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/bmfont.h"
#include "engine/scene/node.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };

class LabelBMFont : public Node {
 public:
  static LabelBMFont* Create(const std::string& text, const std::string& fontFile,
                             TextAlignment alignment = TextAlignment::Left);

  void SetString(const std::string& text);
  const std::string& GetString() const { return m_text; }
  // Pixels (of the font) added between characters; may be negative.
  void SetAdditionalKerning(float kerning);
  float GetAdditionalKerning() const { return m_extraKerning; }
  // Where shorter lines sit within the widest one.
  void SetAlignment(TextAlignment alignment);
  TextAlignment GetAlignment() const { return m_alignment; }
  const BMFont* GetFont() const { return m_font.get(); }
  const std::string& GetFontFile() const { return m_fontFile; }

  // One placed glyph: its character, where it lands in node space and the
  // page pixels it shows.
  struct Glyph {
    uint32_t code = 0;
    Rect local;
    Rect source;
    int page = 0;
  };
  const std::vector<Glyph>& GetGlyphs() const { return m_glyphs; }
  // Width of each line, in node space.
  const std::vector<float>& GetLineWidths() const { return m_lineWidths; }

  const char* GetTypeName() const override { return "Label"; }
  std::string GetDescription() const override { return m_text; }
  void Draw(Renderer& renderer, const DrawContext& context) override;

  LabelBMFont();
  using Node::Init;
  bool Init(const std::string& text, const std::string& fontFile, TextAlignment alignment);

 private:
  void Layout();

  std::shared_ptr<BMFont> m_font;
  std::string m_fontFile;
  std::string m_text;
  float m_extraKerning = 0.f;
  TextAlignment m_alignment = TextAlignment::Left;
  std::vector<Glyph> m_glyphs;
  std::vector<float> m_lineWidths;
  bool m_dirty = true;
};

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace eng
