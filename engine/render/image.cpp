/*
 * Converts between encoded pictures and RGBA pixel arrays, and unpacks gzip or zlib data.
 * Decoding, size queries and encoding each try the quick PNG routines first and fall back to stb.
 * Results go into output parameters that are reset at the start, so check the returned bool before
 * using them.
 */
#include "engine/render/image.h"

#include <cstdio>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/png_fast.h"

// stb's decoder and PNG writer, kept static to this file so that tools
// with their own copy of stb link beside the engine.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {
namespace {

// The stb writer may deliver its output in several pieces, so each is added to the end of the
// vector passed as context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Pictures larger than this are refused rather than allocated.
constexpr int kMaxSide = 8192;

}  // namespace

// Four bytes per pixel in the order r, g, b, a, with rows stored one after another and no padding.
Image::Image(int w, int h, Color4B fill) : width(w), height(h) {
  pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = fill.r;
    pixels[i + 1] = fill.g;
    pixels[i + 2] = fill.b;
    pixels[i + 3] = fill.a;
  }
}

// Outside the picture the answer is transparent black. Inside, with a width of 4, pixel (1, 2)
// starts at byte (2 * 4 + 1) * 4 = 36.
Color4B Image::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, Color4B color) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

// Clipping comes from SetPixel(), so the rectangle may stick out on any side; a zero or negative
// size draws nothing.
void Image::FillRect(int x, int y, int w, int h, Color4B color) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) SetPixel(xx, yy, color);
}

bool DecodeImage(const uint8_t* data, size_t size, Image& out) {
  out = Image{};
  // stb takes the length as an int, so anything longer is turned away before the casts below.
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
  // The package's own pictures take the quick path; the rest, and anything
  // it does not like, go through stb.
  if (DecodePngFast(data, size, out)) return true;
  int w = 0, h = 0, channels = 0;
  // Reads the dimensions from the header first, so an oversized picture is refused before stb
  // allocates its pixels.
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) || w <= 0 || h <= 0 ||
      w > kMaxSide || h > kMaxSide) {
    return false;
  }
  // The final 4 asks for RGBA whatever the source has, so `channels` does not affect the layout.
  stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!decoded) return false;
  out.width = w;
  out.height = h;
  out.pixels.assign(decoded, decoded + static_cast<size_t>(w) * h * 4);
  stbi_image_free(decoded);
  return true;
}

// Applies the same stb size limits as DecodeImage() without decoding the pixels.
bool ReadImageSize(const uint8_t* data, size_t size, int& width, int& height) {
  width = height = 0;
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
  if (ReadPngSize(data, size, width, height)) return true;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) || w <= 0 || h <= 0 || w > kMaxSide ||
      h > kMaxSide) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool EncodePng(const Image& image, std::vector<uint8_t>& out) {
  out.clear();
  if (image.Empty()) return false;
  if (EncodePngFast(image, out)) return true;
  // The last argument is the row stride in bytes: a width of 100 gives 400.
  return stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4) != 0;
}

bool WritePngFile(const std::string& path, const Image& image) {
  std::vector<uint8_t> png;
  if (!EncodePng(image, png)) {
    ENG_LOG_WARN("render: cannot encode %s", path.c_str());
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    ENG_LOG_WARN("render: cannot write %s", path.c_str());
    return false;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose stands on the left so that it runs even after a failed write. Its result counts because
  // buffered bytes may only reach the disk at this point.
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) ENG_LOG_WARN("render: cannot write %s", path.c_str());
  return ok;
}

// Tells the formats apart by the two gzip marker bytes; everything else is treated as zlib.
bool InflateBytes(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  if (!data || size < 2 || size > static_cast<size_t>(INT32_MAX)) return false;
  int length = 0;
  char* inflated = nullptr;
  if (data[0] == 0x1f && data[1] == 0x8b) {
    // gzip: a 10-byte header, optional fields, raw deflate, 8-byte trailer.
    if (size < 18 || data[2] != 8) return false;
    uint8_t flags = data[3];
    size_t at = 10;
    if (flags & 4) {
      if (at + 2 > size) return false;
      // The extra field starts with its length, low byte first: bytes 5 and 1 mean 261, so `at`
      // moves from 10 to 273.
      at += 2 + (data[at] | (data[at + 1] << 8));
    }
    // The file name and the comment, in that order, each ending in a zero byte that is skipped as
    // well.
    for (int field : {8, 16}) {
      if (flags & field) {
        while (at < size && data[at] != 0) ++at;
        ++at;
      }
    }
    // The optional header checksum takes two bytes.
    if (flags & 2) at += 2;
    // The skips above can run past the end on cut-off input, so this must precede the subtraction
    // below.
    if (at >= size) return false;
    // The gzip header is already skipped, hence the variant that expects no zlib header. Deflate
    // marks its own last block, so the trailer may stay in the range.
    inflated = stbi_zlib_decode_noheader_malloc(reinterpret_cast<const char*>(data + at),
                                                static_cast<int>(size - at), &length);
  } else {
    inflated = stbi_zlib_decode_malloc(reinterpret_cast<const char*>(data), static_cast<int>(size), &length);
  }
  if (!inflated || length < 0) {
    stbi_image_free(inflated);
    return false;
  }
  // Copied into the caller's vector because the buffer comes from stb's allocator and has to be
  // freed there.
  out.assign(inflated, inflated + length);
  stbi_image_free(inflated);
  return true;
}

}  // namespace eng
