/*
 * Paints the test images in code and writes them as PNG files, together with the property lists
 * and the font description that refer to them. The sheet, the font and the particle effect are
 * written in that order, and the first failure stops the run and leaves its message in `error`.
 * Sheet images are painted upright and paired with a position, and that one record drives both the
 * pixel copy and the list entry, so the two agree. The painters skip pixels outside their shapes
 * and rely on a new image being transparent. File and frame names must match those the scene asks
 * for.
 */
#include "test_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/render/image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace testscene {
namespace {

using eng::Color4B;
using eng::Image;

// `x` and `y` are the top left corner in the sheet. The image is always kept upright; a rotated
// one takes up height by width there, so leave room for the swapped sides.
struct Placed {
  std::string name;
  int x, y;
  Image image;
  bool rotated = false;  // stored turned 90 degrees clockwise
};

// Blends all four channels, alpha included, from `a` at 0 to `b` at 1. Adding 0.5 rounds to
// nearest, and `t` must stay within 0 to 1 or a channel may leave the byte range. From 200 to 100
// at 0.25 gives 175.
Color4B Mix(Color4B a, Color4B b, float t) {
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t + 0.5f); };
  return Color4B(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a));
}

// A disc with a soft edge and a highlight, like a pool ball.
Image Ball(int size, Color4B colour) {
  Image image(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distances run from pixel centres, hence the half, which keeps the disc symmetric for even
      // sizes.
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      float d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      // The highlight is centred 0.35 r left of and above the middle and fades to nothing at a
      // distance of r; squaring it below tightens the bright spot.
      float light = std::max(0.f, 1.f - std::sqrt((dx + r * 0.35f) * (dx + r * 0.35f) + (dy + r * 0.35f) * (dy + r * 0.35f)) / r);
      Color4B c = Mix(Mix(colour, Color4B(0, 0, 0, 255), d / r * 0.5f), Color4B(255, 255, 255, 255), light * light);
      // Set after the mixing, so only the distance to the edge decides the alpha. With r = 32, a
      // pixel at d = 31.5 gets 127, and anything at least one pixel inside is opaque.
      c.a = static_cast<uint8_t>(std::min(1.f, r - d) * 255.f);
      image.SetPixel(x, y, c);
    }
  return image;
}

// A rounded rectangle with a border: the nine-slice panel and the buttons.
Image RoundedBox(int w, int h, int radius, Color4B fill, Color4B border, int borderWidth) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Clamping to the box shrunk by `radius` gives the nearest inner point, so one distance test
      // handles corners and straight sides alike. For the 48-pixel panel with radius 14, pixel (0,
      // 24) clamps to x = 14, so d = 13.5: border colour at half alpha. `radius` must not exceed
      // half the shorter side, or the clamp limits cross.
      float cx = std::clamp(x + 0.5f, static_cast<float>(radius), static_cast<float>(w - radius));
      float cy = std::clamp(y + 0.5f, static_cast<float>(radius), static_cast<float>(h - radius));
      float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy));
      if (d > radius) continue;
      Color4B c = d > radius - borderWidth ? border : Mix(fill, Color4B(0, 0, 0, 255), 0.25f * y / h);
      c.a = static_cast<uint8_t>(std::min(1.f, radius - d) * 255.f);
      image.SetPixel(x, y, c);
    }
  return image;
}

// Dividing by w - 1 makes the last column exactly `right`; the width must therefore be at least 2.
Image Gradient(int w, int h, Color4B left, Color4B right) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, Mix(left, right, static_cast<float>(x) / (w - 1)));
  return image;
}

// x + y is constant along a diagonal, so each run of 12 sums forms one slanted band: 0 to 11 is
// pink, 12 to 23 yellow.
Image Stripes(int size) {
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      image.SetPixel(x, y, ((x + y) / 12) % 2 ? Color4B(250, 200, 40, 255) : Color4B(200, 40, 120, 255));
  return image;
}

// An arrow pointing up, to show that turned frames come out upright.
Image Arrow(int w, int h) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Row 0 is the top, so the head widens downwards. At 40x80 the half-width is y / 2 in whole
      // pixels, from 0 at the tip to 19 in row 39; the shaft then reaches 6 pixels to either side.
      bool head = y < h / 2 && std::abs(x - w / 2) <= y * w / h;
      bool shaft = y >= h / 2 && std::abs(x - w / 2) <= w / 6;
      if (head || shaft) image.SetPixel(x, y, Color4B(90, 200, 255, 255));
    }
  return image;
}

Image Spark(int size) {
  Image image(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::sqrt((x + 0.5f - r) * (x + 0.5f - r) + (y + 0.5f - r) * (y + 0.5f - r)) / r;
      // Squaring the falloff gives a small core with a faint halo: halfway out the alpha is 63,
      // not 127. The colour stays white so that the particle colours can tint it.
      float a = std::max(0.f, 1.f - d);
      image.SetPixel(x, y, Color4B(255, 255, 255, static_cast<uint8_t>(a * a * 255.f)));
    }
  return image;
}

// For the 40x80 arrow at (96, 128), the tip at (20, 0) lands on (175, 148), and the turned image
// fills 80x40 pixels from its corner.
void Blit(Image& into, const Placed& p) {
  const Image& src = p.image;
  for (int v = 0; v < src.height; ++v)
    for (int u = 0; u < src.width; ++u) {
      if (!p.rotated) {
        into.SetPixel(p.x + u, p.y + v, src.GetPixel(u, v));
      } else {
        // Turned clockwise: upright (u, v) is stored at (height - 1 - v, u).
        into.SetPixel(p.x + src.height - 1 - v, p.y + u, src.GetPixel(u, v));
      }
    }
}

// A failed open leaves the stream in a failed state, so the single test after the write catches
// that too.
bool WriteText(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.good()) error = "cannot write " + path;
  return out.good();
}

bool WriteImage(const std::string& path, const Image& image, std::string& error) {
  if (!eng::WritePngFile(path, image)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Positions are packed by hand into 512x256, and nothing checks them: a new or larger frame must
// stay inside the sheet and clear of its neighbours. The bar frame, for example, ends at row 124,
// just above the stencil at 128.
bool WriteSheet(const std::string& dir, std::string& error) {
  std::vector<Placed> frames;
  frames.push_back({"ball_red.png", 0, 0, Ball(64, Color4B(220, 30, 30, 255))});
  frames.push_back({"ball_blue.png", 64, 0, Ball(64, Color4B(40, 80, 230, 255))});
  frames.push_back({"panel.png", 128, 0, RoundedBox(48, 48, 14, Color4B(60, 70, 110, 255), Color4B(230, 230, 255, 255), 3)});
  frames.push_back({"button.png", 176, 0, RoundedBox(160, 56, 18, Color4B(60, 180, 90, 255), Color4B(20, 60, 30, 255), 3)});
  frames.push_back({"button_down.png", 336, 0, RoundedBox(160, 56, 18, Color4B(30, 120, 60, 255), Color4B(200, 255, 200, 255), 3)});
  frames.push_back({"bar.png", 0, 64, Gradient(300, 24, Color4B(255, 210, 0, 255), Color4B(255, 60, 0, 255))});
  frames.push_back({"bar_frame.png", 0, 88, RoundedBox(312, 36, 10, Color4B(30, 30, 30, 255), Color4B(200, 200, 200, 255), 2)});
  frames.push_back({"stripes.png", 320, 64, Stripes(128)});
  frames.push_back({"stencil.png", 0, 128, Ball(96, Color4B(255, 255, 255, 255))});
  Placed arrow{"arrow.png", 96, 128, Arrow(40, 80), true};
  frames.push_back(arrow);

  Image sheet(512, 256);
  std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
  char line[512];
  for (const Placed& p : frames) {
    Blit(sheet, p);
    // The frame size is the upright one even for a turned image: the arrow is listed as 40 by 80
    // although it is stored 80 wide. No image is trimmed, so the offset is zero and the source
    // rect covers the whole source size.
    std::snprintf(line, sizeof line,
                  "<key>%s</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string>"
                  "<key>offset</key><string>{0,0}</string><key>rotated</key><%s/>"
                  "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>"
                  "<key>sourceSize</key><string>{%d,%d}</string></dict>\n",
                  p.name.c_str(), p.x, p.y, p.image.width, p.image.height, p.rotated ? "true" : "false",
                  p.image.width, p.image.height, p.image.width, p.image.height);
    plist += line;
  }
  plist +=
      "</dict>\n<key>metadata</key><dict><key>format</key><integer>2</integer>"
      "<key>textureFileName</key><string>sheet.png</string></dict>\n</dict>\n</plist>\n";
  return WriteImage(dir + "/sheet.png", sheet, error) && WriteText(dir + "/sheet.plist", plist, error);
}

// ASCII 32..126 from stb_easy_font's strokes, three pixels per stroke
// pixel, white with a dark outline.
bool WriteFont(const std::string& dir, std::string& error) {
  // Each cell is 24x42 pixels, and 6 rows of 16 give 96 cells for the 95 characters.
  const int scale = 3, cellW = 8 * scale, cellH = 14 * scale, perRow = 16;
  Image page(perRow * cellW, 6 * cellH);
  std::string fnt = "info face=\"Strokes\" size=36 bold=0 italic=0\n";
  fnt += "common lineHeight=" + std::to_string(12 * scale) + " base=" + std::to_string(9 * scale) +
         " scaleW=" + std::to_string(page.width) + " scaleH=" + std::to_string(page.height) + " pages=1 packed=0\n";
  fnt += "page id=0 file=\"font_0.png\"\nchars count=95\n";
  static char buffer[4096];
  for (int code = 32; code < 127; ++code) {
    int index = code - 32;
    // For 'A', code 65, the index is 33: column 1, row 2, so its cell starts at (24, 84).
    int cx = (index % perRow) * cellW, cy = (index / perRow) * cellH;
    char text[2] = {static_cast<char>(code), 0};
    int quads = stb_easy_font_print(0, 0, text, nullptr, buffer, sizeof buffer);
    Image glyph(cellW, cellH);
    const float* v = reinterpret_cast<const float*>(buffer);
    for (int q = 0; q < quads; ++q) {
      // Four vertices of 16 bytes each; corners 0 and 2 span the quad.
      const float* a = v + q * 16;
      // A vertex spans four floats, so corner 2 starts 8 floats after corner 0, and the next quad
      // 16 floats on.
      const float* c = a + 8;
      // The extra `scale` moves the strokes 3 pixels in from the cell's left and top, which leaves
      // room for the outline there.
      int x0 = static_cast<int>(a[0] * scale) + scale, y0 = static_cast<int>(a[1] * scale) + scale;
      int x1 = static_cast<int>(c[0] * scale) + scale, y1 = static_cast<int>(c[1] * scale) + scale;
      glyph.FillRect(x0, y0, x1 - x0, y1 - y0, Color4B(255, 255, 255, 255));
    }
    // A one-pixel dark outline around the strokes.
    Image outlined = glyph;
    // Neighbours are read from `glyph` and the outline goes into the copy; with a single image,
    // fresh outline pixels would count as strokes and the outline would spread.
    for (int y = 0; y < cellH; ++y)
      for (int x = 0; x < cellW; ++x) {
        if (glyph.GetPixel(x, y).a) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) near = glyph.GetPixel(x + dx, y + dy).a != 0;
        if (near) outlined.SetPixel(x, y, Color4B(20, 20, 20, 255));
      }
    for (int y = 0; y < cellH; ++y)
      for (int x = 0; x < cellW; ++x) page.SetPixel(cx + x, cy + y, outlined.GetPixel(x, y));
    // The advance comes from the stroke font's own width, not from the cell, so letters sit closer
    // than 24 pixels. The negative xoffset in the line below cancels the margin left of the
    // strokes.
    int advance = stb_easy_font_width(text) * scale;
    char line[200];
    std::snprintf(line, sizeof line,
                  "char id=%d x=%d y=%d width=%d height=%d xoffset=-%d yoffset=0 xadvance=%d page=0 chnl=15\n",
                  code, cx, cy, cellW, cellH, scale, advance);
    fnt += line;
  }
  // One kerning pair, so the label code path for pairs runs too.
  fnt += "kernings count=1\nkerning first=65 second=86 amount=-3\n";
  return WriteImage(dir + "/font_0.png", page, error) && WriteText(dir + "/font.fnt", fnt, error);
}

// At the mean speed of 180 against a gravity of 160, a spark climbs for about 1.1 s and rises
// about 101 units, so the spray stays below the progress bar in the scene.
bool WriteParticles(const std::string& dir, std::string& error) {
  const char* plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>160</real><key>duration</key><real>-1</real><key>emitterType</key><real>0</real>
<key>particleLifespan</key><real>1.2</real><key>particleLifespanVariance</key><real>0.4</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>25</real>
<key>speed</key><real>180</real><key>speedVariance</key><real>40</real>
<key>gravityx</key><real>0</real><key>gravityy</key><real>-160</real>
<key>radialAcceleration</key><real>0</real><key>tangentialAcceleration</key><real>0</real>
<key>startParticleSize</key><real>28</real><key>startParticleSizeVariance</key><real>8</real>
<key>finishParticleSize</key><real>6</real><key>finishParticleSizeVariance</key><real>2</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.75</real><key>startColorBlue</key><real>0.2</real>
<key>startColorAlpha</key><real>1</real><key>startColorVarianceRed</key><real>0</real>
<key>startColorVarianceGreen</key><real>0.2</real><key>startColorVarianceBlue</key><real>0.1</real>
<key>startColorVarianceAlpha</key><real>0</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0.1</real><key>finishColorBlue</key><real>0</real>
<key>finishColorAlpha</key><real>0</real>
<key>sourcePositionVariancex</key><real>20</real><key>sourcePositionVariancey</key><real>4</real>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>spark.png</string>
</dict></plist>
)";
  return WriteImage(dir + "/spark.png", Spark(32), error) && WriteText(dir + "/sparks.plist", plist, error);
}

}  // namespace

// `dir` must already exist. On failure the files written so far stay there, and removing them is
// left to the caller.
bool WriteTestArt(const std::string& dir, std::string& error) {
  return WriteSheet(dir, error) && WriteFont(dir, error) && WriteParticles(dir, error);
}

}  // namespace testscene
