#pragma once
// Bitmap fonts in the AngelCode BMFont text format, with their PNG pages.
//
//   common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1
//   page id=0 file="AGB30_0.png"
//   char id=65 x=2 y=2 width=20 height=24 xoffset=0 yoffset=3 xadvance=19 page=0
//   kerning first=65 second=86 amount=-2
//
// Glyph rectangles are page pixels (origin top-left); yoffset is measured
// down from the top of the line. Page files are relative to the .fnt's
// folder and, like the .fnt, read through FileUtils (package files are
// descrambled).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"

namespace eng {

class Texture;

struct BMFontGlyph {
  uint32_t id = 0;
  Rect rect;  // page pixels, origin top-left
  float xOffset = 0.f;
  float yOffset = 0.f;
  float xAdvance = 0.f;
  int page = 0;
};

// The parsed description, without textures.
struct BMFontData {
  std::string face;
  float lineHeight = 0.f;
  float base = 0.f;
  std::vector<std::string> pageFiles;  // by page id
  std::unordered_map<uint32_t, BMFontGlyph> glyphs;
  std::unordered_map<uint64_t, float> kernings;  // (first << 32 | second) -> amount

  const BMFontGlyph* FindGlyph(uint32_t id) const;
  float GetKerning(uint32_t first, uint32_t second) const;
};

// False with `error` set ("line N: ...") when the text is not a BMFont text file.
bool ParseBMFontText(const std::string& text, BMFontData& out, std::string* error = nullptr);

// A loaded font: the description and its page textures (retained).
class BMFont {
 public:
  // The cached font, or the file loaded now. Null (one warning line) when the
  // .fnt cannot be read or parsed; pages that fail to load draw nothing.
  static std::shared_ptr<BMFont> Load(const std::string& path);
  // Drops every cached font (fonts in use stay alive with their labels).
  static void PurgeCache();

  BMFont(std::string path, BMFontData data, std::vector<Texture*> pages);
  ~BMFont();
  BMFont(const BMFont&) = delete;
  BMFont& operator=(const BMFont&) = delete;

  const std::string& GetPath() const { return m_path; }
  const BMFontData& GetData() const { return m_data; }
  Texture* GetPage(int id) const;

 private:
  std::string m_path;
  BMFontData m_data;
  std::vector<Texture*> m_pages;
};

}  // namespace eng
