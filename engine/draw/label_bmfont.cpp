/*
 * Decodes UTF-8 text, places its characters from a bitmap font and draws one quad per visible
 * glyph. Init loads the font and sets the text; the setters mark the layout dirty and call Layout,
 * which rebuilds m_glyphs, m_lineWidths and the content size together. Layout works in two passes,
 * because the shift of a centred or right-aligned line depends on the widest line. Draw reads the
 * stored glyphs and does no layout itself.
 */
#include "engine/draw/label_bmfont.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace eng {
namespace {

// Characters already reported missing, per font.
bool FirstMissingReport(const std::string& font, uint32_t code) {
  // Never deleted, so it stays usable while other static objects are being destroyed.
  static auto* reported = new std::unordered_set<std::string>();
  return reported->insert(font + "#" + std::to_string(code)).second;
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> codes;
  codes.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      codes.push_back(c);
      ++i;
      continue;
    }
    int extra = 0;
    uint32_t code = 0;
    if ((c & 0xE0) == 0xC0) { extra = 1; code = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; code = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; code = c & 0x07; }
    // The whole sequence must fit in the text. Bytes E2 82 AC, for example, give extra = 2 and
    // build up 0x2, 0x82 and then 0x20AC.
    bool ok = extra > 0 && i + extra < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      uint8_t next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      code = (code << 6) | (next & 0x3F);
    }
    if (!ok) {
      codes.push_back(0xFFFD);
      // Moving on by one byte lets decoding resume inside a broken sequence: E2 41 gives U+FFFD
      // and then 'A'.
      ++i;
      continue;
    }
    codes.push_back(code);
    i += extra + 1;
  }
  return codes;
}

LabelBMFont::LabelBMFont() { SetAnchorPoint(Vec2(0.5f, 0.5f)); }

bool LabelBMFont::Init(const std::string& text, const std::string& fontFile, TextAlignment alignment) {
  m_fontFile = fontFile;
  m_font = BMFont::Load(fontFile);
  m_alignment = alignment;
  SetString(text);
  return true;
}

LabelBMFont* LabelBMFont::Create(const std::string& text, const std::string& fontFile, TextAlignment alignment) {
  return CreateAutoreleased<LabelBMFont>(text, fontFile, alignment);
}

void LabelBMFont::SetString(const std::string& text) {
  // m_dirty starts true, so the first call lays out even an empty text that equals the initial
  // m_text.
  if (text == m_text && !m_dirty) return;
  m_text = text;
  m_dirty = true;
  Layout();
}

void LabelBMFont::SetAdditionalKerning(float kerning) {
  m_extraKerning = kerning;
  m_dirty = true;
  Layout();
}

void LabelBMFont::SetAlignment(TextAlignment alignment) {
  m_alignment = alignment;
  m_dirty = true;
  Layout();
}

void LabelBMFont::Layout() {
  if (!m_dirty) return;
  m_dirty = false;
  m_glyphs.clear();
  m_lineWidths.clear();
  if (!m_font) {
    SetContentSize(Size());
    return;
  }
  const BMFontData& font = m_font->GetData();
  std::vector<uint32_t> codes = DecodeUtf8(m_text);

  // First pass along each line with the pen; lines are placed afterwards.
  std::vector<size_t> lineStart{0};
  float pen = 0.f;
  uint32_t previous = 0;
  bool linePrinted = false;  // a character has been placed on this line
  for (uint32_t code : codes) {
    if (code == '\n') {
      // The pen already includes kerning after the last character, so it is taken off: two
      // advances of 10 with kerning 2 give 24 - 2 = 22.
      m_lineWidths.push_back(linePrinted ? pen - m_extraKerning : 0.f);
      lineStart.push_back(m_glyphs.size());
      pen = 0.f;
      previous = 0;
      linePrinted = false;
      continue;
    }
    const BMFontGlyph* glyph = font.FindGlyph(code);
    if (!glyph) {
      if (FirstMissingReport(m_fontFile, code)) {
        ENG_LOG_WARN("render: font %s has no character %u", m_fontFile.c_str(), code);
      }
      // previous is left alone, so the characters on either side of a skipped one are kerned as a
      // pair.
      continue;
    }
    if (previous) pen += font.GetKerning(previous, code);
    Glyph placed;
    placed.code = code;
    placed.source = glyph->rect;
    placed.page = glyph->page;
    // x now; y is the offset below the line's top until the lines are placed.
    placed.local = Rect(pen + glyph->xOffset, glyph->yOffset, glyph->rect.size.width, glyph->rect.size.height);
    m_glyphs.push_back(placed);
    pen += glyph->xAdvance + m_extraKerning;
    previous = code;
    linePrinted = true;
  }
  m_lineWidths.push_back(linePrinted ? pen - m_extraKerning : 0.f);
  // The end marker lets the loop below read line + 1 for the last line too.
  lineStart.push_back(m_glyphs.size());

  float width = 0.f;
  for (float w : m_lineWidths) width = std::max(width, w);
  float height = font.lineHeight * static_cast<float>(m_lineWidths.size());
  for (size_t line = 0; line + 1 < lineStart.size(); ++line) {
    float shift = 0.f;
    if (m_alignment == TextAlignment::Center) shift = (width - m_lineWidths[line]) * 0.5f;
    if (m_alignment == TextAlignment::Right) shift = width - m_lineWidths[line];
    float top = height - font.lineHeight * static_cast<float>(line);
    for (size_t i = lineStart[line]; i < lineStart[line + 1]; ++i) {
      Rect& r = m_glyphs[i].local;
      // Flips y from down to up: with height 40 and lineHeight 20, the second line's top is 20,
      // and a glyph with offset 3 and height 12 starts at 20 - 3 - 12 = 5.
      r = Rect(r.MinX() + shift, top - r.MinY() - r.size.height, r.size.width, r.size.height);
    }
  }
  SetContentSize(Size(width, height));
}

void LabelBMFont::Draw(Renderer& renderer, const DrawContext& context) {
  if (!m_font) return;
  QuadDraw quad;
  quad.world = context.world;
  quad.color = context.color;
  quad.blend = GetBlendFunc();
  quad.name = &m_text;
  for (const Glyph& glyph : m_glyphs) {
    if (glyph.local.size.width <= 0.f || glyph.local.size.height <= 0.f) continue;
    quad.texture = m_font->GetPage(glyph.page);
    if (!quad.texture) continue;
    quad.source = glyph.source;
    quad.local = glyph.local;
    renderer.DrawQuad(quad);
  }
}

}  // namespace eng
