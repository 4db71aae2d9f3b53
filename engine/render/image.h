#pragma once
// Decoded pictures: 8-bit RGBA, straight alpha, rows from the top.
//
// Decoding reads PNG and JPEG from bytes (package files arrive already
// descrambled from FileUtils). Encoding writes PNG for screenshots and test
// fixtures.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace eng {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A

  Image() = default;
  Image(int w, int h, Color4B fill = Color4B(0, 0, 0, 0));
  bool Empty() const { return width <= 0 || height <= 0; }
  // Out-of-range coordinates read as transparent black.
  Color4B GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color4B color);
  // Fills the rectangle (pixels, origin top-left), clipped to the image.
  void FillRect(int x, int y, int w, int h, Color4B color);
};

// PNG or JPEG (any channel count) to RGBA. False, with `out` emptied, when
// the bytes are not a picture stb_image can read. 8-bit RGBA and RGB PNGs
// (what the package holds) take a quicker path (png_fast.h).
bool DecodeImage(const uint8_t* data, size_t size, Image& out);
// The size a picture will decode to, from its header alone (cheap). False
// when the bytes do not start like a PNG or JPEG that DecodeImage takes.
bool ReadImageSize(const uint8_t* data, size_t size, int& width, int& height);
bool EncodePng(const Image& image, std::vector<uint8_t>& out);
// Writes a PNG file on the device (not the package). False on any failure.
bool WritePngFile(const std::string& path, const Image& image);

// zlib-wrapped or gzip-wrapped deflate data (embedded particle textures).
bool InflateBytes(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

}  // namespace eng
