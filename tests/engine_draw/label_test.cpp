/*
 * Checks the BMFont text parser, the label layout built on it and the UTF-8 decoder. The fixture
 * writes a three-character font and its page picture, and the layout tests build labels from them
 * and compare glyph rectangles, line widths and content sizes with values worked out by hand from
 * the metrics in kFont, so a change to those metrics also changes the expected numbers. Drawing
 * goes to a NullRenderer, whose recorded calls are compared instead of pixels.
 */
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine/backends/null/null_renderer.h"
#include "engine/base/log.h"
#include "engine/draw/label_bmfont.h"

using namespace eng;

namespace {

// lineHeight 20. 'A': 10x14 at page (0,0), xoffset 1, yoffset 2, advance 12.
// 'V': 8x14 at (12,0), xoffset 0, yoffset 2, advance 9. ' ': advance 5.
// Kerning A->V -3 and V->A -1.
const char kFont[] =
    "info face=\"Test\" size=20 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=20 base=16 scaleW=32 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"test_0.png\"\n"
    "chars count=3\n"
    "char id=65   x=0  y=0  width=10 height=14 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=15\n"
    "char id=86   x=12 y=0  width=8  height=14 xoffset=0 yoffset=2 xadvance=9  page=0 chnl=15\n"
    "char id=32   x=0  y=0  width=0  height=0  xoffset=0 yoffset=0 xadvance=5  page=0 chnl=15\n"
    "kernings count=2\n"
    "kerning first=65 second=86 amount=-3\n"
    "kerning first=86 second=65 amount=-1\n";

class LabelTest : public draw_test::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    WriteFile("Rez/fonts/test.fnt", kFont);
    // The font text names its page without a folder, so the picture has to lie beside the .fnt,
    // and its 32x16 size agrees with scaleW and scaleH.
    WritePng("Rez/fonts/test_0.png", Image(32, 16, Color4B(255, 255, 255, 255)));
  }
  // The extra kerning is set after Create, so the layout has to follow a later change and not only
  // the values the label was made with.
  LabelBMFont* Make(const std::string& text, float kerning = 0.f, TextAlignment align = TextAlignment::Left) {
    LabelBMFont* label = LabelBMFont::Create(text, "Rez/fonts/test.fnt", align);
    label->SetAdditionalKerning(kerning);
    return label;
  }
};

TEST(BMFontParseTest, ReadsMetricsPagesGlyphsAndKernings) {
  BMFontData font;
  std::string error;
  ASSERT_TRUE(ParseBMFontText(kFont, font, &error)) << error;
  EXPECT_EQ(font.face, "Test");
  EXPECT_EQ(font.lineHeight, 20.f);
  EXPECT_EQ(font.base, 16.f);
  ASSERT_EQ(font.pageFiles.size(), 1u);
  EXPECT_EQ(font.pageFiles[0], "test_0.png");
  const BMFontGlyph* v = font.FindGlyph('V');
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->rect, Rect(12, 0, 8, 14));
  EXPECT_EQ(v->xAdvance, 9.f);
  EXPECT_EQ(font.GetKerning('A', 'V'), -3.f);
  EXPECT_EQ(font.GetKerning('V', 'A'), -1.f);
  EXPECT_EQ(font.GetKerning('A', 'A'), 0.f);
  // An unknown character gives null, while an unknown kerning pair simply gives 0.
  EXPECT_EQ(font.FindGlyph('Z'), nullptr);

  struct Bad {
    const char* text;
    const char* why;
  };
  const Bad bad[] = {
      {"page id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1\n", "no common line"},
      {"common lineHeight=0 base=0\n", "zero line height"},
      {"common lineHeight=10\npage id=999 file=\"a.png\"\n", "page id out of range"},
      {"common lineHeight=10\nchar x=0 y=0\n", "char without id"},
  };
  // The font still holds the good parse here, so a check that relied on a line height left over
  // from it would let the text without a common line through.
  for (const Bad& b : bad) EXPECT_FALSE(ParseBMFontText(b.text, font, &error)) << b.why;
}

TEST_F(LabelTest, PlacesGlyphsWithOffsetsKerningAndExtraKerning) {
  struct Case {
    const char* text;
    float extra;
    std::vector<float> glyphX;  // left edges of the drawn glyphs
    float width;
  };
  const Case cases[] = {
      {"A", 0, {1}, 12},
      // A then V: pen 12, kerning -3 -> V at 9; width 9 + 9.
      {"AV", 0, {1, 9}, 18},
      // The extra kerning goes between characters only, not after the last.
      {"AV", 2, {1, 11}, 20},
      // pen 0, 11, kern -3 -> 8, 16, kern -1 -> 15 (glyph at 16), ends at 26 + 1.
      {"AVA", -1, {1, 8, 16}, 27},
      // A space has no picture but moves the pen.
      {"A A", 0, {1, 18}, 29},
  };
  for (const Case& c : cases) {
    LabelBMFont* label = Make(c.text, c.extra);
    const auto& glyphs = label->GetGlyphs();
    std::vector<float> xs;
    for (const auto& g : glyphs) {
      // A space keeps an entry in the glyph list with zero width, so it is filtered out here. In
      // "A A" the pen goes 12, then 17, which puts the second A at 17 + 1 = 18 and the end at 17 +
      // 12 = 29.
      if (g.local.size.width > 0.f) xs.push_back(g.local.MinX());
    }
    EXPECT_EQ(xs, c.glyphX) << "\"" << c.text << "\" extra " << c.extra;
    EXPECT_EQ(label->GetContentSize(), Size(c.width, 20)) << "\"" << c.text << "\" extra " << c.extra;
  }
}

TEST_F(LabelTest, LinesStackDownwardsFromTheTopAndAlign) {
  LabelBMFont* label = Make("AV\nA", 0.f);
  EXPECT_EQ(label->GetContentSize(), Size(18, 40));
  EXPECT_EQ(label->GetLineWidths(), (std::vector<float>{18, 12}));
  const auto& glyphs = label->GetGlyphs();
  // The break adds no entry of its own, so the A of the second line is at index 2.
  ASSERT_EQ(glyphs.size(), 3u);
  // First line: top at 40, glyph 2 below the top, 14 high -> y 24..38.
  EXPECT_EQ(glyphs[0].local, Rect(1, 24, 10, 14));
  EXPECT_EQ(glyphs[0].source, Rect(0, 0, 10, 14));
  // Second line starts again at the left, 20 lower, with no kerning across the break.
  EXPECT_EQ(glyphs[2].local, Rect(1, 4, 10, 14));

  // The second line is 12 wide in a box of 18, which leaves 6 to spare: centring moves it by 3 and
  // right alignment by all 6, each on top of the A's xoffset of 1.
  label->SetAlignment(TextAlignment::Center);
  EXPECT_EQ(label->GetGlyphs()[2].local.MinX(), 1 + 3.f) << "short line centred within the widest";
  label->SetAlignment(TextAlignment::Right);
  EXPECT_EQ(label->GetGlyphs()[2].local.MinX(), 1 + 6.f);

  // An empty text, or only a break, has lines but no width.
  label->SetString("");
  EXPECT_EQ(label->GetContentSize(), Size(0, 20));
  label->SetString("\n");
  EXPECT_EQ(label->GetContentSize(), Size(0, 40));
}

TEST_F(LabelTest, DrawsEachGlyphAroundTheAnchorWithTheLabelColour) {
  LabelBMFont* label = Make("AV");
  label->SetPosition(100, 50);  // anchor at the centre by default
  label->SetColor(Color3B{230, 197, 126});
  label->SetOpacity(128);
  NullRenderer renderer;
  renderer.BeginFrame();
  label->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
  renderer.EndFrame();
  ASSERT_EQ(renderer.GetCalls().size(), 2u);
  // Content 18x20 centred on (100, 50): origin (91, 40).
  EXPECT_EQ(renderer.GetCalls()[0].bounds, Rect(92, 44, 10, 14));
  // V starts at pen 12 - 3 = 9 with no xoffset, so its left edge is 91 + 9 = 100. Both glyphs have
  // their bottom at 40 + 20 - 2 - 14 = 44.
  EXPECT_EQ(renderer.GetCalls()[1].bounds, Rect(100, 44, 8, 14));
  for (const auto& call : renderer.GetCalls()) {
    EXPECT_EQ(call.name, "AV");
    EXPECT_EQ(call.color, Color4B(230, 197, 126, 128));
    EXPECT_EQ(call.textureKey, "Rez/fonts/test_0.png") << "pages are relative to the .fnt";
  }
  EXPECT_EQ(label->GetDescription(), "AV");
  EXPECT_STREQ(label->GetTypeName(), "Label");
}

TEST_F(LabelTest, MissingCharactersAreSkippedAndAMissingFontDrawsNothing) {
  std::vector<std::string> lines;
  SetLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  // The Z also ends the \xA9 escape, because it is not a hex digit.
  LabelBMFont* label = Make("A\xC3\xA9Z A");  // 'é' and 'Z' are not in the font
  LabelBMFont* again = Make("ZZ");
  LabelBMFont* lost = LabelBMFont::Create("hello", "Rez/fonts/none.fnt");
  // The sink holds a reference to the local vector, so it is taken out before the assertions,
  // which may return early.
  SetLogSink(nullptr);
  std::vector<uint32_t> codes;
  for (const auto& g : label->GetGlyphs()) codes.push_back(g.code);
  EXPECT_EQ(codes, (std::vector<uint32_t>{'A', ' ', 'A'}));
  EXPECT_TRUE(again->GetGlyphs().empty());
  int zLines = 0;
  // 90 is the code of 'Z'. The two labels contain three of them, yet one line is expected, so the
  // record of reported characters has to outlive a single label.
  for (const auto& line : lines) zLines += line.find("character 90") != std::string::npos;
  EXPECT_EQ(zLines, 1) << "each missing character is logged once per font";

  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->GetString(), "hello");
  // Without a font there is no line height either, so the size is 0 by 0, unlike an empty text in
  // a loaded font, which is 20 high.
  EXPECT_EQ(lost->GetContentSize(), Size(0, 0));
  NullRenderer renderer;
  renderer.BeginFrame();
  lost->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
  renderer.EndFrame();
  EXPECT_TRUE(renderer.GetCalls().empty());
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB1"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F3B1}));
  EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD})) << "truncated sequence";
  EXPECT_EQ(DecodeUtf8("\xFFx"), (std::vector<uint32_t>{0xFFFD, 'x'}));
  // The byte 0x28 does not continue the sequence begun by 0xE2, so only the lead byte is replaced
  // and decoding resumes at '('. The 0xA1 then stands alone and gets its own replacement.
  EXPECT_EQ(DecodeUtf8("\xE2\x28\xA1"), (std::vector<uint32_t>{0xFFFD, '(', 0xFFFD})) << "bad continuation";
}

}  // namespace
