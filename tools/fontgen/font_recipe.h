#pragma once
// A font recipe: which face, at which pixel size, and how each glyph is
// dressed (white fill, dark outline, drop shadow). One recipe makes one
// BMFont text file with one PNG page.
//
//   # comment (a "#" starting the line or followed by a blank)
//   face     Comfortaa-Bold.ttf       file name, looked up under the font dirs
//   size     72                       em size in pixels
//   chars    32-126 169               code points: ranges and single values
//   fill     #ffffff #e6e6e6          top and bottom of a vertical gradient
//   outline  5 #3b2410                width in pixels and colour (0 = none)
//   shadow   0 3 #000000 0.45 2       dx dy colour opacity blur-radius
//   spacing  10                       pixels added to every advance
//   padding  2                        transparent pixels between glyphs
//   bold     0.5                      pixels of extra weight (0 = none)
//
// The fill stays close to white: labels are tinted by multiplying with their
// colour, so a white fill shows the label's colour and the outline stays dark.

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct FontRecipe {
  std::string face;
  int size = 0;
  std::vector<uint32_t> chars;  // sorted, unique
  Rgb fillTop{255, 255, 255};
  Rgb fillBottom{255, 255, 255};
  float outline = 0.f;
  Rgb outlineColour{0, 0, 0};
  float shadowDx = 0.f, shadowDy = 0.f;
  Rgb shadowColour{0, 0, 0};
  float shadowOpacity = 0.f;
  int shadowBlur = 0;
  int spacing = 0;
  int padding = 2;
  float bold = 0.f;
};

// Parses recipe text. On failure returns false and sets `error` to
// "line N: what is wrong".
bool ParseFontRecipe(const std::string& text, FontRecipe& recipe, std::string& error);

}  // namespace fontgen
