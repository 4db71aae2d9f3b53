#pragma once
// Packs rendered glyphs onto one page and writes the BMFont text file that
// describes them.

#include <cstdint>
#include <string>
#include <vector>

#include "glyph_raster.h"

namespace fontgen {

struct PackedGlyph {
  uint32_t code = 0;
  GlyphImage image;
  int x = 0, y = 0;  // place on the page, filled by PackGlyphs
};

struct FontMetrics {
  std::string faceName;
  int size = 0;
  int lineHeight = 0;
  int base = 0;
  int spacing = 0;   // added to every advance
  int padding = 0;   // between glyphs on the page
  int outline = 0;
};

struct Kerning {
  uint32_t first = 0, second = 0;
  int amount = 0;
};

// Chooses the smallest page (powers of two up to 2048 x 2048) that holds
// every glyph and places them in shelves. False when they do not fit.
bool PackGlyphs(std::vector<PackedGlyph>& glyphs, int padding, int& pageWidth, int& pageHeight);

// Writes `<dir>/<name>.fnt` and `<dir>/<name>.png`. False on an I/O error.
bool WriteBmfont(const std::string& dir, const std::string& name, const FontMetrics& metrics,
                 const std::vector<PackedGlyph>& glyphs, const std::vector<Kerning>& kernings, int pageWidth,
                 int pageHeight, std::string& error);

}  // namespace fontgen
