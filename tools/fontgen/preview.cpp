/*
 * Reads a text-format .fnt file into a character map and a kerning map, loads the page image it
 * names, and draws the text twice onto one canvas, once over the light half and once over the
 * striped half. Parsing has to finish before layout, since the canvas size comes from the advances
 * and the line height. Characters the font lacks are skipped in both the measuring and the
 * drawing.
 */
#include "preview.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop
#include <stb_image_write.h>

namespace fontgen {
namespace {

struct Char {
  int x, y, w, h, xo, yo, adv;
};

// Splits the key=value pairs after the line's first word: "char id=65 x=3" gives id "65" and x
// "3". A quoted value may contain spaces and loses its quotes. Text with no further equals sign
// ends the scan.
std::map<std::string, std::string> Fields(const std::string& line) {
  std::map<std::string, std::string> out;
  size_t i = line.find(' ');
  while (i != std::string::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t eq = line.find('=', i);
    if (eq == std::string::npos) break;
    std::string key = line.substr(i, eq - i);
    size_t v = eq + 1, end;
    if (v < line.size() && line[v] == '"') {
      end = line.find('"', v + 1);
      out[key] = line.substr(v + 1, end - v - 1);
      i = end == std::string::npos ? end : end + 1;
    } else {
      end = line.find(' ', v);
      out[key] = line.substr(v, end == std::string::npos ? std::string::npos : end - v);
      i = end;
    }
  }
  return out;
}

}  // namespace

bool WritePreview(const std::string& fntPath, const std::string& outPng, const std::string& text,
                  const std::string& tint, std::string& error) {
  std::ifstream in(fntPath);
  if (!in) {
    error = "cannot read " + fntPath;
    return false;
  }
  std::map<int, Char> chars;
  std::map<std::pair<int, int>, int> kerning;
  std::string pageFile;
  int lineHeight = 0;
  for (std::string line; std::getline(in, line);) {
    auto f = Fields(line);
    // A missing key yields an empty string, which atoi turns into 0.
    auto num = [&](const char* k) { return std::atoi(f[k].c_str()); };
    if (line.rfind("common ", 0) == 0) lineHeight = num("lineHeight");
    if (line.rfind("page ", 0) == 0) pageFile = f["file"];
    // The space in the prefix matters: without it the "chars count=" line would be stored as a
    // character with id 0.
    if (line.rfind("char ", 0) == 0) {
      chars[num("id")] = {num("x"), num("y"), num("width"), num("height"), num("xoffset"), num("yoffset"),
                          num("xadvance")};
    }
    if (line.rfind("kerning ", 0) == 0) kerning[{num("first"), num("second")}] = num("amount");
  }
  // The page is named relative to the .fnt file, not to the working directory.
  std::string pagePath = (std::filesystem::path(fntPath).parent_path() / pageFile).string();
  int pw = 0, ph = 0, n = 0;
  // Asking for 4 channels makes the four-byte pixel steps below hold for a PNG of any channel
  // layout.
  unsigned char* page = stbi_load(pagePath.c_str(), &pw, &ph, &n, 4);
  if (!page) {
    error = "cannot read " + pagePath;
    return false;
  }
  // "#ff8000" parses to 0xff8000, giving factors of 1, about 0.5 and 0.
  unsigned long t = std::strtoul(tint.c_str() + (tint[0] == '#' ? 1 : 0), nullptr, 16);
  float tr = (t >> 16 & 255) / 255.f, tg = (t >> 8 & 255) / 255.f, tb = (t & 255) / 255.f;

  int width = 16;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast keeps bytes above 127 from turning into negative ids.
    auto c = chars.find(static_cast<unsigned char>(text[i]));
    if (c != chars.end()) width += c->second.adv;
  }
  width = std::max(width + 16, 64);
  // With a line height of 40 the canvas is 96 high and the two rows start at 8 and 56, one in each
  // half.
  int height = lineHeight * 2 + 16;
  std::vector<uint8_t> canvas(static_cast<size_t>(width) * height * 4, 255);
  // Upper half light, lower half a busy dark stripe pattern.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &canvas[(static_cast<size_t>(y) * width + x) * 4];
      bool lower = y >= height / 2;
      uint8_t v = lower ? (((x + y) / 12) % 2 ? 40 : 120) : 200;
      p[0] = v;
      p[1] = static_cast<uint8_t>(lower ? v + 40 : v);
      p[2] = v;
    }
  }
  for (int row = 0; row < 2; ++row) {
    int penX = 8, top = 8 + row * (height / 2);
    // No character comes before the first, so -1 stands in. A skipped character leaves `prev`
    // alone, so its neighbours are kerned as if they touched.
    int prev = -1;
    for (unsigned char ch : text) {
      auto c = chars.find(ch);
      if (c == chars.end()) continue;
      auto k = kerning.find({prev, ch});
      if (k != kerning.end()) penX += k->second;
      const Char& g = c->second;
      for (int y = 0; y < g.h; ++y) {
        for (int x = 0; x < g.w; ++x) {
          int cx = penX + g.xo + x, cy = top + g.yo + y;
          // Offsets and kerning can push a glyph past the canvas edge; those pixels are dropped.
          if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
          const unsigned char* s = &page[(static_cast<size_t>(g.y + y) * pw + g.x + x) * 4];
          uint8_t* d = &canvas[(static_cast<size_t>(cy) * width + cx) * 4];
          // The page holds straight alpha, so the colour is multiplied by it here. White at alpha
          // 51 over 200 gives about 255 * 0.2 + 200 * 0.8 = 211. The canvas's own alpha stays 255.
          float a = s[3] / 255.f;
          d[0] = static_cast<uint8_t>(s[0] * tr * a + d[0] * (1 - a));
          d[1] = static_cast<uint8_t>(s[1] * tg * a + d[1] * (1 - a));
          d[2] = static_cast<uint8_t>(s[2] * tb * a + d[2] * (1 - a));
        }
      }
      penX += g.adv;
      prev = ch;
    }
  }
  // Freed before the write, so neither return below leaks it.
  stbi_image_free(page);
  if (!stbi_write_png(outPng.c_str(), width, height, 4, canvas.data(), width * 4)) {
    error = "cannot write " + outPng;
    return false;
  }
  return true;
}

}  // namespace fontgen
