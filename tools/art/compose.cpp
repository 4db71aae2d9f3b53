/*
 * Wraps a Cairo image surface and its context as a canvas for pictures, text and checkerboards.
 * Image holds straight alpha and Cairo premultiplied alpha, so pixels are converted on the way in
 * by ToSurface and on the way out by ToImage. The drawing methods share one context, so a clip or
 * operator set through Cairo() affects later calls until it is undone. DrawImage counts y from the
 * bottom, while Blit, Checker and Text count it from the top.
 */
#include "compose.h"

#include <cstring>

namespace art {

namespace {

// Copies the picture into a new surface, which the caller must destroy.
cairo_surface_t* ToSurface(const Image& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.At(x, y);
      const uint32_t a = p[3];
      // Adding 127 before dividing by 255 rounds to the nearest value: 200 at alpha 128 gives
      // 25727 / 255 = 100.
      const uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // Cairo has to be told that the pixels were changed behind its back.
  cairo_surface_mark_dirty(s);
  return s;
}

void SetRgb(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

}  // namespace

// Without opaque the background colour is ignored and the canvas starts fully transparent, as
// Cairo clears new image surfaces.
Canvas::Canvas(int width, int height, uint32_t background_rgb, bool opaque)
    : m_width(width), m_height(height) {
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  m_cr = cairo_create(m_surface);
  if (opaque) {
    SetRgb(m_cr, background_rgb);
    cairo_paint(m_cr);
  }
}

Canvas::~Canvas() {
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
}

void Canvas::DrawImage(const Image& img, double x, double y, double scale_x, double scale_y, double rotation,
                       double opacity, double anchor_x, double anchor_y) {
  cairo_surface_t* s = ToSurface(img);
  cairo_save(m_cr);
  // Turns the y-up position into Cairo's y-down one.
  cairo_translate(m_cr, x, m_height - y);
  cairo_rotate(m_cr, rotation * 3.14159265358979323846 / 180.0);
  cairo_scale(m_cr, scale_x, scale_y);
  // Transforms act on the picture in reverse order of these calls: anchor shift, scale, rotation,
  // then position, so it turns and mirrors about its anchor. A 100 x 40 picture with anchor (0.5,
  // 0) is shifted by (-50, -40), which puts its bottom centre on the point.
  cairo_translate(m_cr, -anchor_x * img.width, -(1.0 - anchor_y) * img.height);
  cairo_set_source_surface(m_cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_BILINEAR);
  // Edge pixels repeat outwards, as in a sheet with extruded borders.
  cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(m_cr, 0, 0, img.width, img.height);
  // The padded pattern has no end, so without this clip the paint would smear the edge pixels over
  // the canvas.
  cairo_clip(m_cr);
  cairo_paint_with_alpha(m_cr, opacity);
  cairo_restore(m_cr);
  cairo_surface_destroy(s);
}

void Canvas::Blit(const Image& img, int left, int top) {
  cairo_surface_t* s = ToSurface(img);
  cairo_set_source_surface(m_cr, s, left, top);
  cairo_paint(m_cr);
  cairo_surface_destroy(s);
}

void Canvas::Checker(int left, int top, int w, int h, int cell) {
  for (int y = 0; y < h; y += cell) {
    for (int x = 0; x < w; x += cell) {
      const bool dark = ((x / cell) + (y / cell)) % 2;
      SetRgb(m_cr, dark ? 0xC8C8C8 : 0xEFEFEF);
      // Trims the last column and row: with w = 20 and cells of 8, the third is 4 wide.
      cairo_rectangle(m_cr, left + x, top + y, std::min(cell, w - x), std::min(cell, h - y));
      cairo_fill(m_cr);
    }
  }
}

void Canvas::Text(const std::string& s, double x, double y_down, double size, uint32_t rgb, char anchor, bool bold) {
  cairo_select_font_face(m_cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(m_cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(m_cr, s.c_str(), &ext);
  // Any anchor other than 'c' or 'r' leaves the text starting at x.
  double left = x;
  if (anchor == 'c') left = x - ext.x_advance / 2;
  if (anchor == 'r') left = x - ext.x_advance;
  SetRgb(m_cr, rgb);
  cairo_move_to(m_cr, left, y_down);
  cairo_show_text(m_cr, s.c_str());
}

// Must select the same font as Text, or measured and drawn widths would differ. The result is the
// advance, not the inked width.
double Canvas::TextWidth(const std::string& s, double size, bool bold) {
  cairo_select_font_face(m_cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(m_cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(m_cr, s.c_str(), &ext);
  return ext.x_advance;
}

Image Canvas::ToImage() {
  // Finishes pending drawing before the pixels are read directly.
  cairo_surface_flush(m_surface);
  Image out(m_width, m_height);
  const uint8_t* data = cairo_image_surface_get_data(m_surface);
  const int stride = cairo_image_surface_get_stride(m_surface);
  for (int y = 0; y < m_height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < m_width; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* o = out.At(x, y);
      o[3] = uint8_t(a);
      // Nothing can be recovered from a transparent pixel, and dividing by its alpha would fail.
      if (a == 0) {
        o[0] = o[1] = o[2] = 0;
        continue;
      }
      // Undoes the premultiplication, rounded and capped at 255. The trip through 8 bits can lose
      // a little: 200 at alpha 128 was stored as 100 and comes back as 199.
      o[0] = uint8_t(std::min<uint32_t>(255, (((p >> 16) & 0xFF) * 255 + a / 2) / a));
      o[1] = uint8_t(std::min<uint32_t>(255, (((p >> 8) & 0xFF) * 255 + a / 2) / a));
      o[2] = uint8_t(std::min<uint32_t>(255, ((p & 0xFF) * 255 + a / 2) / a));
    }
  }
  return out;
}

}  // namespace art
