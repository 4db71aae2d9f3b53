/*
 * Moves pictures between SVG, PNG and JPEG files and the straight-alpha Image, and adjusts colour
 * where alpha calls for it. RasteriseSvg lets librsvg draw on a Cairo surface and then divides the
 * alpha back out. BleedColour and Premultiply work in place on such an image and leave its alpha
 * alone. Premultiply breaks the straight-alpha convention on purpose, so it belongs at the end,
 * just before the pixels are stored.
 */
#include "image.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>

#include "stb_image.h"
#include "stb_image_write.h"

namespace art {

// The handle, the surface and any GError belong to this function and are released on each path. On
// failure out keeps its former content.
bool RasteriseSvg(const std::string& path, int width, int height, Image& out, std::string& error) {
  GError* err = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &err);
  if (!handle) {
    error = err ? err->message : "cannot read";
    if (err) g_error_free(err);
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0.0, 0.0, double(width), double(height)};
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
  if (!ok) {
    error = err ? err->message : "cannot render";
    if (err) g_error_free(err);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (ok) {
    out = Image(width, height);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      for (int x = 0; x < width; ++x) {
        // Cairo stores premultiplied ARGB in native-endian 32-bit words.
        const uint32_t p = row[x];
        const uint32_t a = p >> 24;
        uint8_t* o = out.At(x, y);
        if (a == 0) {
          o[0] = o[1] = o[2] = o[3] = 0;
          continue;
        }
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Rounded division by alpha: a stored red of 32 at alpha 64 gives (8160 + 32) / 64 = 128.
        // The cap keeps rounding from passing 255.
        o[0] = uint8_t(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
        o[1] = uint8_t(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
        o[2] = uint8_t(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
        o[3] = uint8_t(a);
      }
    }
  }
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok;
}

// Each pass gives unknown pixels the average colour of their known neighbours among the eight
// around them. Two neighbours with red 200 and 100 give 150.
void BleedColour(Image& img, int passes) {
  const int w = img.width, h = img.height;
  // Marks pixels whose colour can be used: at first the ones with some alpha, later the filled
  // ones too.
  std::vector<uint8_t> known(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) known[size_t(y) * w + x] = img.At(x, y)[3] != 0;
  for (int pass = 0; pass < passes; ++pass) {
    // Pixels filled in this pass are marked known only after it. Marking them at once would let
    // the colour run on to the right and downwards within a single pass.
    std::vector<std::pair<int, int>> filled;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (known[size_t(y) * w + x]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[size_t(ny) * w + nx]) continue;
            const uint8_t* p = img.At(nx, ny);
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            ++n;
          }
        }
        if (n == 0) continue;
        uint8_t* o = img.At(x, y);
        o[0] = uint8_t(sum[0] / n);
        o[1] = uint8_t(sum[1] / n);
        o[2] = uint8_t(sum[2] / n);
        filled.emplace_back(x, y);
      }
    }
    // No pixel had a known neighbour, so further passes would change nothing. This also ends the
    // work early for a fully opaque or fully empty picture.
    if (filled.empty()) break;
    for (auto [x, y] : filled) known[size_t(y) * w + x] = 1;
  }
}

void Premultiply(Image& img) {
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    const uint32_t a = img.rgba[i + 3];
    // Rounds to nearest; alpha 255 leaves the colour as it is and alpha 0 makes it black.
    for (int c = 0; c < 3; ++c) img.rgba[i + c] = uint8_t((img.rgba[i + c] * a + 127) / 255);
  }
}

bool WritePng(const std::string& path, const Image& img) {
  return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

bool WriteJpeg(const std::string& path, const Image& img, uint32_t background, int quality) {
  std::vector<uint8_t> rgb(size_t(img.width) * size_t(img.height) * 3);
  const uint32_t bg[3] = {(background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF};
  // i steps over four bytes per pixel and j over three, as the JPEG data has no alpha.
  for (size_t i = 0, j = 0; i < img.rgba.size(); i += 4, j += 3) {
    const uint32_t a = img.rgba[i + 3];
    // Mixes picture and background by alpha: white at alpha 128 on black gives 32767 / 255 = 128.
    for (int c = 0; c < 3; ++c) rgb[j + c] = uint8_t((img.rgba[i + c] * a + bg[c] * (255 - a) + 127) / 255);
  }
  return stbi_write_jpg(path.c_str(), img.width, img.height, 3, rgb.data(), quality) != 0;
}

bool ReadPng(const std::string& path, Image& out) {
  int w = 0, h = 0, n = 0;
  // The last argument makes stb_image deliver four channels whatever the file holds, which the
  // size of the copy below relies on; n only receives the file's own count.
  uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return false;
  out = Image(w, h);
  std::memcpy(out.rgba.data(), data, out.rgba.size());
  stbi_image_free(data);
  return true;
}

}  // namespace art
