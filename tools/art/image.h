#pragma once
// RGBA images for the art tool: rasterising SVG sources, alpha handling and
// file output. Pixels are 8-bit RGBA, straight (not premultiplied) alpha,
// rows top to bottom.

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
  uint8_t* At(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Renders the SVG file to exactly width x height pixels (the document's
// viewBox is fitted to that size). False with a message on failure.
bool RasteriseSvg(const std::string& path, int width, int height, Image& out, std::string& error);

// Gives fully transparent pixels next to visible ones the colour of their
// visible neighbours, so that filtering at the picture's edges does not pull
// in black. Alpha is unchanged.
void BleedColour(Image& img, int passes);

// Multiplies colour by alpha in place (for frames drawn with additive blends).
void Premultiply(Image& img);

bool WritePng(const std::string& path, const Image& img);
// JPEG of the picture composited on `background` (0xRRGGBB); quality 1..100.
bool WriteJpeg(const std::string& path, const Image& img, uint32_t background, int quality);
bool ReadPng(const std::string& path, Image& out);

}  // namespace art
