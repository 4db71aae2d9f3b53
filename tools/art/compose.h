#pragma once
// Drawing pictures onto a canvas for the review images: the contact sheet,
// the table check with its physics outlines and mock screens. Positions
// follow the game's screen convention (pixels, origin bottom-left, y up);
// anchors are fractions of the picture with (0, 0) at its bottom-left.

#include <cairo.h>

#include <string>

#include "image.h"

namespace art {

class Canvas {
 public:
  Canvas(int width, int height, uint32_t background_rgb, bool opaque = true);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  cairo_t* Cairo() { return m_cr; }

  // rotation in degrees clockwise; a negative scale mirrors.
  void DrawImage(const Image& img, double x, double y, double scale_x = 1, double scale_y = 1, double rotation = 0,
                 double opacity = 1, double anchor_x = 0.5, double anchor_y = 0.5);
  // Top-left placement in canvas pixels (y down), no transform.
  void Blit(const Image& img, int left, int top);
  void Checker(int left, int top, int w, int h, int cell);
  // anchor: 'l', 'c' or 'r'; y is the baseline in canvas pixels (y down).
  void Text(const std::string& s, double x, double y_down, double size, uint32_t rgb, char anchor, bool bold = false);

  double TextWidth(const std::string& s, double size, bool bold = false);

  Image ToImage();

 private:
  int m_width;
  int m_height;
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
};

}  // namespace art
