#pragma once
// Renders one glyph of a face as straight-alpha RGBA: the shadow under the
// outline under the fill, as the recipe asks.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

#include "font_recipe.h"

namespace fontgen {

struct GlyphImage {
  // Pixel box relative to the pen on the baseline: `left` to the right,
  // `top` upwards (the first row is `top` pixels above the baseline).
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  int advance = 0;            // whole pixels, without the recipe's spacing
};

class GlyphRasterizer {
 public:
  // `face` must already be sized to the recipe's pixel size.
  GlyphRasterizer(FT_Library library, FT_Face face, const FontRecipe& recipe);
  ~GlyphRasterizer();
  GlyphRasterizer(const GlyphRasterizer&) = delete;
  GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

  // False when FreeType cannot load or render the glyph.
  bool Render(uint32_t glyphIndex, GlyphImage& out);
  // Height of the capitals above the baseline, for the fill gradient.
  float CapHeight() const { return m_capHeight; }

 private:
  struct Coverage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> a;
  };
  bool Rasterize(uint32_t glyphIndex, float grow, Coverage& out, int& advance);

  FT_Face m_face;
  const FontRecipe& m_recipe;
  void* m_stroker = nullptr;
  float m_capHeight = 0.f;
};

}  // namespace fontgen
