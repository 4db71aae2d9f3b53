#include "engine/render/png_fast.h"

#ifdef POCKET_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace eng {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Pictures larger than this are refused rather than allocated (as DecodeImage does).
constexpr uint32_t kMaxSide = 8192;

uint32_t ReadBigEndian(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

bool IsChunk(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

struct Header {
  uint32_t width = 0;
  uint32_t height = 0;
  int channels = 0;  // 4 for RGBA, 3 for RGB; 0 for a kind left to the general decoder
};

// The signature and IHDR, which must come first.
bool ReadHeader(const uint8_t* data, size_t size, Header& header) {
  if (!data || size < 8 + 8 + 13 + 4 || std::memcmp(data, kSignature, 8) != 0) return false;
  const uint8_t* ihdr = data + 8;
  if (ReadBigEndian(ihdr) != 13 || !IsChunk(ihdr + 4, "IHDR")) return false;
  const uint8_t* fields = ihdr + 8;
  header.width = ReadBigEndian(fields);
  header.height = ReadBigEndian(fields + 4);
  if (header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide) return false;
  const uint8_t depth = fields[8], colourType = fields[9], compression = fields[10], filter = fields[11],
                interlace = fields[12];
  header.channels = 0;
  if (depth == 8 && compression == 0 && filter == 0 && interlace == 0) {
    if (colourType == 6) header.channels = 4;
    if (colourType == 2) header.channels = 3;
  }
  return true;
}

[[maybe_unused]] int Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes one row's filter. `in` and `out` may be the same row or `out` may
// lie before `in` in one buffer: each byte is read before any byte at or
// after it is written. `up` is the row above, already unfiltered, or null for
// the first row. `bpp` is the bytes of one pixel.
[[maybe_unused]] bool UnfilterRow(uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* up, size_t length, size_t bpp) {
  switch (filter) {
    case 0:
      if (out != in) std::memmove(out, in, length);
      return true;
    case 1:
      for (size_t x = 0; x < bpp; ++x) out[x] = in[x];
      for (size_t x = bpp; x < length; ++x) out[x] = static_cast<uint8_t>(in[x] + out[x - bpp]);
      return true;
    case 2:
      if (!up) {
        if (out != in) std::memmove(out, in, length);
        return true;
      }
      for (size_t x = 0; x < length; ++x) out[x] = static_cast<uint8_t>(in[x] + up[x]);
      return true;
    case 3:
      if (!up) {
        for (size_t x = 0; x < bpp; ++x) out[x] = in[x];
        for (size_t x = bpp; x < length; ++x) out[x] = static_cast<uint8_t>(in[x] + (out[x - bpp] >> 1));
        return true;
      }
      for (size_t x = 0; x < bpp; ++x) out[x] = static_cast<uint8_t>(in[x] + (up[x] >> 1));
      for (size_t x = bpp; x < length; ++x) out[x] = static_cast<uint8_t>(in[x] + ((out[x - bpp] + up[x]) >> 1));
      return true;
    case 4:
      if (!up) {
        // Paeth with nothing above is the left neighbour.
        for (size_t x = 0; x < bpp; ++x) out[x] = in[x];
        for (size_t x = bpp; x < length; ++x) out[x] = static_cast<uint8_t>(in[x] + out[x - bpp]);
        return true;
      }
      for (size_t x = 0; x < bpp; ++x) out[x] = static_cast<uint8_t>(in[x] + up[x]);
      for (size_t x = bpp; x < length; ++x) {
        out[x] = static_cast<uint8_t>(in[x] + Paeth(out[x - bpp], up[x], up[x - bpp]));
      }
      return true;
    default:
      return false;
  }
}

#ifdef POCKET_HAVE_LIBDEFLATE
struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
#endif

}  // namespace

bool ReadPngSize(const uint8_t* data, size_t size, int& width, int& height) {
  Header header;
  if (!ReadHeader(data, size, header)) return false;
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

#ifdef POCKET_HAVE_LIBDEFLATE

bool HasPngFastPath() { return true; }

bool DecodePngFast(const uint8_t* data, size_t size, Image& out) {
  out = Image{};
  Header header;
  if (!ReadHeader(data, size, header) || header.channels == 0) return false;

  // The image data: one IDAT as it lies in the file, or several joined.
  const uint8_t* compressed = nullptr;
  size_t compressedSize = 0;
  std::vector<uint8_t> joined;
  int idatCount = 0;
  bool ended = false;
  for (size_t at = 8; at + 12 <= size;) {
    const uint32_t length = ReadBigEndian(data + at);
    const uint8_t* type = data + at + 4;
    if (length > size - at - 12) return false;
    const uint8_t* body = data + at + 8;
    if (IsChunk(type, "IDAT")) {
      if (idatCount == 0) {
        compressed = body;
        compressedSize = length;
      } else {
        if (idatCount == 1) joined.assign(compressed, compressed + compressedSize);
        joined.insert(joined.end(), body, body + length);
      }
      ++idatCount;
    } else if (IsChunk(type, "tRNS")) {
      return false;  // a transparent colour: the general decoder applies it
    } else if (IsChunk(type, "IEND")) {
      ended = true;
      break;
    }
    at += 12 + static_cast<size_t>(length);
  }
  if (!ended || idatCount == 0) return false;
  if (idatCount > 1) {
    compressed = joined.data();
    compressedSize = joined.size();
  }

  const size_t width = header.width, height = header.height, channels = static_cast<size_t>(header.channels);
  const size_t stride = width * channels;
  const size_t filtered = (stride + 1) * height;
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
  if (!inflater) return false;

  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  if (channels == 4) {
    // Inflate into the picture's own buffer (one byte more per row), then
    // unfilter each row down to its final place.
    image.pixels.resize(filtered);
    size_t got = 0;
    if (libdeflate_zlib_decompress(inflater.get(), compressed, compressedSize, image.pixels.data(), filtered, &got) !=
            LIBDEFLATE_SUCCESS ||
        got != filtered) {
      return false;
    }
    uint8_t* buffer = image.pixels.data();
    for (size_t y = 0; y < height; ++y) {
      const uint8_t* in = buffer + y * (stride + 1) + 1;
      uint8_t* row = buffer + y * stride;
      if (!UnfilterRow(in[-1], in, row, y > 0 ? row - stride : nullptr, stride, 4)) return false;
    }
    image.pixels.resize(stride * height);
  } else {
    std::vector<uint8_t> rows(filtered);
    size_t got = 0;
    if (libdeflate_zlib_decompress(inflater.get(), compressed, compressedSize, rows.data(), filtered, &got) !=
            LIBDEFLATE_SUCCESS ||
        got != filtered) {
      return false;
    }
    image.pixels.resize(width * height * 4);
    const uint8_t* up = nullptr;
    for (size_t y = 0; y < height; ++y) {
      uint8_t* row = rows.data() + y * (stride + 1) + 1;
      if (!UnfilterRow(row[-1], row, row, up, stride, 3)) return false;
      uint8_t* to = image.pixels.data() + y * width * 4;
      for (size_t x = 0; x < width; ++x) {
        to[4 * x] = row[3 * x];
        to[4 * x + 1] = row[3 * x + 1];
        to[4 * x + 2] = row[3 * x + 2];
        to[4 * x + 3] = 255;
      }
      up = row;
    }
  }
  out = std::move(image);
  return true;
}

namespace {

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* body, size_t length) {
  PutBigEndian(out, static_cast<uint32_t>(length));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (length) out.insert(out.end(), body, body + length);
  PutBigEndian(out, libdeflate_crc32(0, out.data() + start, length + 4));
}

// The row filtered with filter F (0 none, 1 sub, 2 up, 4 Paeth; average is
// rarely the best and is not tried) into `to` (the filter byte first); returns
// the sum of the differences as signed bytes, the usual measure of how well
// a filter suits a row. One loop per filter, so that each is a plain loop.
template <int F>
uint64_t FilterRow(const uint8_t* row, const uint8_t* up, size_t length, uint8_t* to) {
  to[0] = static_cast<uint8_t>(F);
  uint8_t* out = to + 1;
  uint64_t cost = 0;
  for (size_t x = 0; x < length; ++x) {
    const int a = x >= 4 ? row[x - 4] : 0;
    const int b = up[x];
    int predicted = 0;
    if constexpr (F == 1) predicted = a;
    if constexpr (F == 2) predicted = b;
    if constexpr (F == 4) predicted = Paeth(a, b, x >= 4 ? up[x - 4] : 0);
    const auto value = static_cast<uint8_t>(row[x] - predicted);
    out[x] = value;
    const int signedValue = static_cast<int8_t>(value);
    cost += static_cast<uint64_t>(signedValue < 0 ? -signedValue : signedValue);
  }
  return cost;
}

}  // namespace

bool EncodePngFast(const Image& image, std::vector<uint8_t>& out) {
  out.clear();
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) return false;
  const size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> filtered((stride + 1) * image.height);
  std::vector<uint8_t> trial(stride + 1);
  const std::vector<uint8_t> zeros(stride, 0);  // the row above the first
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels.data() + y * stride;
    const uint8_t* up = y > 0 ? row - stride : nullptr;
    if (!up) up = zeros.data();
    uint8_t* to = filtered.data() + y * (stride + 1);
    uint64_t best = FilterRow<0>(row, up, stride, to);
    using Filter = uint64_t (*)(const uint8_t*, const uint8_t*, size_t, uint8_t*);
    for (Filter filter : {&FilterRow<1>, &FilterRow<2>, &FilterRow<4>}) {
      const uint64_t cost = filter(row, up, stride, trial.data());
      if (cost < best) {
        best = cost;
        std::memcpy(to, trial.data(), stride + 1);
      }
    }
  }
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> deflater(libdeflate_alloc_compressor(3));  // quick: screenshots, not the package
  if (!deflater) return false;
  std::vector<uint8_t> compressed(libdeflate_zlib_compress_bound(deflater.get(), filtered.size()));
  const size_t packed =
      libdeflate_zlib_compress(deflater.get(), filtered.data(), filtered.size(), compressed.data(), compressed.size());
  if (packed == 0) return false;

  out.assign(kSignature, kSignature + 8);
  uint8_t ihdr[13] = {};
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<uint8_t>(static_cast<uint32_t>(image.width) >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(image.height) >> (24 - 8 * i));
  }
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA
  PutChunk(out, "IHDR", ihdr, sizeof ihdr);
  PutChunk(out, "IDAT", compressed.data(), packed);
  PutChunk(out, "IEND", nullptr, 0);
  return true;
}

#else  // no libdeflate: stb reads and writes every PNG

bool HasPngFastPath() { return false; }

bool DecodePngFast(const uint8_t*, size_t, Image& out) {
  out = Image{};
  return false;
}

bool EncodePngFast(const Image&, std::vector<uint8_t>& out) {
  out.clear();
  return false;
}

#endif

}  // namespace eng
