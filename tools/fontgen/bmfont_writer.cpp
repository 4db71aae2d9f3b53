/*
 * Arranges glyph pictures in rows on one page, then writes the page as a PNG and the glyph table
 * as BMFont text. PackGlyphs has to run before WriteBmfont, which copies pixels to the x and y
 * stored in each glyph and reports the same numbers in the text. The page size chosen by the first
 * must be handed to the second. The PNG is written first, so if that fails the text file is not
 * touched.
 */
#include "bmfont_writer.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace fontgen {
namespace {

// Fills a row from left to right and opens a new one below the tallest glyph so far. With padding
// 2 and width 64, glyphs 25 wide go to x = 2 and x = 29; a third would need 56 + 25 + 2 = 83, so
// it starts the next row. A failed try may leave some positions changed, but a later successful
// one overwrites them all.
bool TryPack(std::vector<PackedGlyph>& glyphs, const std::vector<size_t>& order, int padding, int w, int h) {
  int x = padding, y = padding, shelf = 0;
  for (size_t i : order) {
    GlyphImage& g = glyphs[i].image;
    // A glyph too wide for an empty row would not fit in the next one either.
    if (g.width + 2 * padding > w) return false;
    if (x + g.width + padding > w) {
      x = padding;
      y += shelf + padding;
      shelf = 0;
    }
    if (y + g.height + padding > h) return false;
    glyphs[i].x = x;
    glyphs[i].y = y;
    x += g.width + padding;
    shelf = std::max(shelf, g.height);
  }
  return true;
}

}  // namespace

bool PackGlyphs(std::vector<PackedGlyph>& glyphs, int padding, int& pageWidth, int& pageHeight) {
  // Indices are sorted instead of glyphs, so the caller's vector keeps its order. Equal heights
  // stay in that incoming order.
  std::vector<size_t> order(glyphs.size());
  std::iota(order.begin(), order.end(), 0);
  // Tallest first keeps the shelves tight; ties by code keep the page stable.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return glyphs[a].image.height > glyphs[b].image.height;
  });
  for (int w = 64; w <= 2048; w *= 2) {
    // The half-height page comes first, so the area doubles with each try: 64x32, 64x64, 128x64.
    for (int h : {w / 2, w}) {
      if (TryPack(glyphs, order, padding, w, h)) {
        pageWidth = w;
        pageHeight = h;
        return true;
      }
    }
  }
  return false;
}

bool WriteBmfont(const std::string& dir, const std::string& name, const FontMetrics& m,
                 const std::vector<PackedGlyph>& glyphs, const std::vector<Kerning>& kernings, int pageWidth,
                 int pageHeight, std::string& error) {
  // Zero bytes make everything between the glyphs transparent.
  std::vector<uint8_t> page(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
  for (const PackedGlyph& g : glyphs) {
    for (int y = 0; y < g.image.height; ++y) {
      const uint8_t* src = &g.image.rgba[static_cast<size_t>(y) * g.image.width * 4];
      uint8_t* dst = &page[(static_cast<size_t>(g.y + y) * pageWidth + g.x) * 4];
      std::copy(src, src + g.image.width * 4, dst);
    }
  }
  std::string pngName = name + ".png";
  std::string pngPath = dir + "/" + pngName;
  if (!stbi_write_png(pngPath.c_str(), pageWidth, pageHeight, 4, page.data(), pageWidth * 4)) {
    error = "cannot write " + pngPath;
    return false;
  }

  std::string fntPath = dir + "/" + name + ".fnt";
  FILE* f = std::fopen(fntPath.c_str(), "wb");
  if (!f) {
    error = "cannot write " + fntPath;
    return false;
  }
  std::fprintf(f,
               "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
               "padding=0,0,0,0 spacing=%d,%d outline=%d\n",
               m.faceName.c_str(), m.size, m.padding, m.padding, m.outline);
  std::fprintf(f,
               "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 "
               "greenChnl=0 blueChnl=0\n",
               m.lineHeight, m.base, pageWidth, pageHeight);
  std::fprintf(f, "page id=0 file=\"%s\"\n", pngName.c_str());
  std::fprintf(f, "chars count=%zu\n", glyphs.size());
  std::vector<const PackedGlyph*> byCode;
  for (const PackedGlyph& g : glyphs) byCode.push_back(&g);
  std::sort(byCode.begin(), byCode.end(), [](auto* a, auto* b) { return a->code < b->code; });
  for (const PackedGlyph* g : byCode) {
    // BMFont measures yoffset down from the top of the line: base 40 and a glyph top 30 above the
    // baseline give 10. With spacing 10, xoffset grows by 5 and xadvance by 10. A glyph without
    // pixels, such as a space, gets position 0,0 but keeps its advance.
    const GlyphImage& im = g->image;
    // The spacing is split around the glyph, so an outlined glyph sits in
    // the middle of its widened cell.
    std::fprintf(f,
                 "char id=%-4u x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d xadvance=%-5d page=0  "
                 "chnl=15\n",
                 g->code, im.width ? g->x : 0, im.width ? g->y : 0, im.width, im.height, im.left + m.spacing / 2,
                 m.base - im.top, im.advance + m.spacing);
  }
  std::fprintf(f, "kernings count=%zu\n", kernings.size());
  for (const Kerning& k : kernings) {
    std::fprintf(f, "kerning first=%-4u second=%-4u amount=%d\n", k.first, k.second, k.amount);
  }
  // Buffered output may fail only when flushed or closed, so both results count. fclose stands
  // before the && so that it runs even after a failed flush.
  bool ok = std::fflush(f) == 0;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = "cannot write " + fntPath;
  return ok;
}

}  // namespace fontgen
