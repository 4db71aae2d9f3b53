/*
 * Turns a glyph index into an RGBA picture with fill, outline and shadow. The constructor prepares
 * the stroker and the cap height that later Render calls share. Render has Rasterize produce a
 * coverage mask of the plain shape and, for an outline, a second one of the stroked band; it then
 * finds a box around all layers and blends them from back to front. Each load overwrites the
 * face's single glyph slot, so Rasterize copies its result out. The face needs its pixel size set
 * before construction, and face and library must outlive the object.
 */
#include "glyph_raster.h"

#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

namespace fontgen {
namespace {

// Embedded bitmaps are ruled out because emboldening and stroking need outlines. The cap height is
// measured with the same flags as the drawing, so the two agree.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;

// Two passes of a box blur, close enough to a Gaussian for a soft shadow.
void Blur(std::vector<float>& a, int w, int h, int radius) {
  if (radius <= 0) return;
  // Blurring rows into tmp and then columns back into a costs far less than summing a whole square
  // per pixel.
  std::vector<float> tmp(a.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        float sum = 0.f;
        for (int k = -radius; k <= radius; ++k) {
          int xx = x + k;
          if (xx >= 0 && xx < w) sum += a[y * w + xx];
        }
        // The divisor stays the full width at the borders, so pixels outside count as zero. With
        // radius 1 a lone 1 becomes 1/3, 1/3, 1/3 and after the second pass 1/9, 2/9, 3/9, 2/9,
        // 1/9: it spreads by twice the radius.
        tmp[y * w + x] = sum / (2 * radius + 1);
      }
    }
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        float sum = 0.f;
        for (int k = -radius; k <= radius; ++k) {
          int yy = y + k;
          if (yy >= 0 && yy < h) sum += tmp[yy * w + x];
        }
        a[y * w + x] = sum / (2 * radius + 1);
      }
    }
  }
}

// Channels run from 0 to 1, and the colour is not multiplied by alpha.
struct Rgba {
  float r, g, b, a;
};

// Source over destination, straight alpha.
Rgba Over(Rgba src, Rgba dst) {
  float a = src.a + dst.a * (1.f - src.a);
  // With both layers transparent the division below would be by zero, so the source colour is
  // returned as it is.
  if (a <= 0.f) return {src.r, src.g, src.b, 0.f};
  auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1.f - src.a)) / a; };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

Rgba Colour(Rgb c, float alpha) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, alpha}; }

}  // namespace

GlyphRasterizer::GlyphRasterizer(FT_Library library, FT_Face face, const FontRecipe& recipe)
    : m_face(face), m_recipe(recipe) {
  if (recipe.outline > 0.f) {
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(library, &stroker) == 0) {
      // FreeType takes the radius in 64ths of a pixel, so an outline of 5 becomes 320. The stroke
      // reaches that far to either side of the contour.
      FT_Stroker_Set(stroker, static_cast<FT_Fixed>(recipe.outline * 64.f), FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      m_stroker = stroker;
    }
  }
  // Index 0 means the face has no such character. The top of H then gives way to an estimate, 80%
  // of the ascender.
  FT_UInt h = FT_Get_Char_Index(face, 'H');
  if (h != 0 && FT_Load_Glyph(face, h, kLoadFlags) == 0) {
    // Half the extra weight ends up above the original top, because Rasterize moves the emboldened
    // shape down by the other half.
    m_capHeight = face->glyph->metrics.horiBearingY / 64.f + recipe.bold * 0.5f;
  } else {
    m_capHeight = face->size->metrics.ascender / 64.f * 0.8f;
  }
}

GlyphRasterizer::~GlyphRasterizer() {
  if (m_stroker) FT_Stroker_Done(static_cast<FT_Stroker>(m_stroker));
}

// Makes an 8-bit coverage mask of the filled shape when grow is 0, or of the band along its
// contours otherwise. grow is only a switch: the band's width was fixed when the stroker was set
// up. The advance does not depend on it.
bool GlyphRasterizer::Rasterize(uint32_t glyphIndex, float grow, Coverage& out, int& advance) {
  if (FT_Load_Glyph(m_face, glyphIndex, kLoadFlags) != 0) return false;
  FT_GlyphSlot slot = m_face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (m_recipe.bold > 0.f) {
    FT_Pos strength = static_cast<FT_Pos>(m_recipe.bold * 64.f);
    FT_Outline_EmboldenXY(&slot->outline, strength, strength);
    // Emboldening grows the outline up and right; centre it again.
    FT_Outline_Translate(&slot->outline, 0, -strength / 2);
  }
  // The extra weight widens the glyph, so the advance grows too: 20.3 + 0.5 rounds to 21.
  advance = static_cast<int>(std::lround((slot->advance.x / 64.f) + m_recipe.bold));

  FT_Glyph glyph = nullptr;
  // This copy belongs to the function, so each exit from here on has to release it.
  if (FT_Get_Glyph(slot, &glyph) != 0) return false;
  if (grow > 0.f && m_stroker) {
    // Both sides of every contour: the caller unites this band with the fill.
    // Taking only the "outside" border would trust each contour's direction,
    // which some faces get wrong on dots and accents (they lost their outline).
    if (FT_Glyph_Stroke(&glyph, static_cast<FT_Stroker>(m_stroker), true) != 0) {
      FT_Done_Glyph(glyph);
      return false;
    }
  }
  // The last argument lets the bitmap replace the outline glyph on success; on failure the old one
  // remains. Either way glyph is the one thing to release.
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
    FT_Done_Glyph(glyph);
    return false;
  }
  auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
  const FT_Bitmap& bm = bitmapGlyph->bitmap;
  out.left = bitmapGlyph->left;
  out.top = bitmapGlyph->top;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.a.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    // Rows in FreeType's bitmap lie pitch bytes apart, which can be more than the width, so they
    // are copied singly into a gapless mask.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(row, row + out.width, out.a.begin() + static_cast<ptrdiff_t>(y) * out.width);
  }
  FT_Done_Glyph(glyph);
  return true;
}

// A glyph without pixels, such as a space, still succeeds: it yields a 0x0 picture and its
// advance. False means that FreeType could not load or convert the glyph.
bool GlyphRasterizer::Render(uint32_t glyphIndex, GlyphImage& out) {
  Coverage fill, outline;
  int advance = 0;
  if (!Rasterize(glyphIndex, 0.f, fill, advance)) return false;
  bool hasOutline = m_recipe.outline > 0.f && m_stroker;
  if (hasOutline && !Rasterize(glyphIndex, m_recipe.outline, outline, advance)) return false;
  out.advance = advance;

  const Coverage& body = hasOutline ? outline : fill;
  bool hasShadow = m_recipe.shadowOpacity > 0.f && body.width > 0;
  int sdx = static_cast<int>(std::lround(m_recipe.shadowDx));
  int sdy = static_cast<int>(std::lround(m_recipe.shadowDy));
  int blur = m_recipe.shadowBlur;

  // Union box, y up from the baseline.
  int left = fill.left, right = fill.left + fill.width;
  int top = fill.top, bottom = fill.top - fill.height;
  auto extend = [&](int l, int t, int w, int h) {
    // An empty mask must not stretch the box to wherever its position happens to lie.
    if (w == 0 || h == 0) return;
    left = std::min(left, l);
    right = std::max(right, l + w);
    top = std::max(top, t);
    bottom = std::min(bottom, t - h);
  };
  if (fill.width == 0 || fill.height == 0) {
    left = right = top = bottom = 0;
  }
  if (hasOutline) extend(outline.left, outline.top, outline.width, outline.height);
  if (hasShadow) {
    // Two blur passes spread the shadow by 2 * blur on each side, so blur 2 adds 4 pixels per side
    // and 8 to the width. A positive dy moves the shadow down, hence the minus in these upward
    // coordinates.
    extend(body.left + sdx - blur * 2, body.top - sdy + blur * 2, body.width + blur * 4, body.height + blur * 4);
  }
  out.left = left;
  out.top = top;
  out.width = right - left;
  out.height = top - bottom;
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  if (out.width == 0 || out.height == 0) {
    out.width = out.height = 0;
    return true;
  }

  // Spreads a mask over an array the size of the picture, scaled to 0..1. Rows count downwards:
  // with the box top at 35 and the mask top at 30, the mask starts in row 5. Parts shifted outside
  // are dropped.
  auto place = [&](const Coverage& c, int dx, int dy) {
    std::vector<float> a(static_cast<size_t>(out.width) * out.height, 0.f);
    for (int y = 0; y < c.height; ++y) {
      int yy = (top - c.top) + y + dy;
      if (yy < 0 || yy >= out.height) continue;
      for (int x = 0; x < c.width; ++x) {
        int xx = (c.left - left) + x + dx;
        if (xx < 0 || xx >= out.width) continue;
        a[static_cast<size_t>(yy) * out.width + xx] = c.a[static_cast<size_t>(y) * c.width + x] / 255.f;
      }
    }
    return a;
  };
  std::vector<float> shadowA, outlineA, fillA = place(fill, 0, 0);
  if (hasShadow) {
    shadowA = place(body, sdx, sdy);
    // The stroked band can be hollow inside, so the fill is added to keep the shadow solid.
    if (hasOutline) {
      std::vector<float> fillShadow = place(fill, sdx, sdy);
      for (size_t i = 0; i < shadowA.size(); ++i) shadowA[i] = std::max(shadowA[i], fillShadow[i]);
    }
    Blur(shadowA, out.width, out.height, blur);
  }
  if (hasOutline) {
    outlineA = place(outline, 0, 0);
    // Taking the larger value fills the hollow without exceeding 1. It also puts outline colour
    // beneath the soft edge of the fill, so no lighter seam shows there.
    for (size_t i = 0; i < outlineA.size(); ++i) outlineA[i] = std::max(outlineA[i], fillA[i]);
  }

  for (int y = 0; y < out.height; ++y) {
    // Gradient from the cap line (t = 0) down to the baseline (t = 1).
    float aboveBaseline = static_cast<float>(top - y) - 0.5f;
    // With a cap height of 40, a row 30 above the baseline gets t = 0.25. Clamping gives accents
    // above the cap line the pure top colour and descenders the pure bottom colour.
    float t = m_capHeight > 0.f ? std::clamp(1.f - aboveBaseline / m_capHeight, 0.f, 1.f) : 0.f;
    Rgb fc{static_cast<uint8_t>(std::lround(m_recipe.fillTop.r + (m_recipe.fillBottom.r - m_recipe.fillTop.r) * t)),
           static_cast<uint8_t>(std::lround(m_recipe.fillTop.g + (m_recipe.fillBottom.g - m_recipe.fillTop.g) * t)),
           static_cast<uint8_t>(std::lround(m_recipe.fillTop.b + (m_recipe.fillBottom.b - m_recipe.fillTop.b) * t))};
    for (int x = 0; x < out.width; ++x) {
      size_t i = static_cast<size_t>(y) * out.width + x;
      // Invisible pixels carry the outline colour so that filtering at the
      // glyph's edge does not bleed a foreign colour.
      Rgba px = Colour(hasOutline ? m_recipe.outlineColour : (hasShadow ? m_recipe.shadowColour : fc), 0.f);
      // Layers go on from back to front, shadow, outline, fill, so each covers the one before.
      if (hasShadow) px = Over(Colour(m_recipe.shadowColour, shadowA[i] * m_recipe.shadowOpacity), px);
      if (hasOutline) px = Over(Colour(m_recipe.outlineColour, outlineA[i]), px);
      px = Over(Colour(fc, fillA[i]), px);
      uint8_t* o = &out.rgba[i * 4];
      // Clamping guards against rounding just outside 0..1, which would wrap around in a byte.
      o[0] = static_cast<uint8_t>(std::lround(std::clamp(px.r, 0.f, 1.f) * 255.f));
      o[1] = static_cast<uint8_t>(std::lround(std::clamp(px.g, 0.f, 1.f) * 255.f));
      o[2] = static_cast<uint8_t>(std::lround(std::clamp(px.b, 0.f, 1.f) * 255.f));
      o[3] = static_cast<uint8_t>(std::lround(std::clamp(px.a, 0.f, 1.f) * 255.f));
    }
  }
  return true;
}

}  // namespace fontgen
