#pragma once
// The quick way through the PNG files the package is made of: 8-bit RGBA or
// RGB, not interlaced. The image data is inflated in one call (libdeflate)
// and the rows are unfiltered in the same buffer, so a picture costs one
// allocation of its decoded size and no copy. Anything else (palettes, other
// depths, interlacing, a transparent colour, damaged data) is left to the
// general decoder, which reads every PNG.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/image.h"

namespace eng {

// False in a build without libdeflate: the functions below then always
// answer false and every PNG goes through stb.
bool HasPngFastPath();

// True with `out` filled when the bytes are a PNG of the kinds above and
// decode cleanly; false, with `out` empty, otherwise.
bool DecodePngFast(const uint8_t* data, size_t size, Image& out);

// Width and height from a PNG's header; false when the bytes do not start
// like a PNG.
bool ReadPngSize(const uint8_t* data, size_t size, int& width, int& height);

// An 8-bit RGBA PNG of the picture: each row with the filter (none, sub, up
// or Paeth) that leaves the smallest differences, compressed quickly in one
// libdeflate call. False for an empty picture.
bool EncodePngFast(const Image& image, std::vector<uint8_t>& out);

}  // namespace eng
