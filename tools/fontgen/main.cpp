// pocket_fontgen: makes a bitmap font (BMFont text file and PNG page) from a
// recipe and a scalable face.
//
//   pocket_fontgen --recipe content/fonts/VTT272.font --font-dir /usr/share/fonts --out DIR
//   pocket_fontgen --preview DIR/VTT272.fnt OUT.png "TEXT" ["#rrggbb" tint]
//
// The output name is the recipe's file name without its extension.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bmfont_writer.h"
#include "font_recipe.h"
#include "glyph_raster.h"
#include "gpos_kerning.h"
#include "preview.h"

namespace fs = std::filesystem;
using namespace fontgen;

namespace {

// Returns 1 so that callers can report an error and hand back the exit code in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "pocket_fontgen: %s\n", message.c_str());
  return 1;
}

// First file called `name` under the directories, searched depth first in
// name order so that the choice does not depend on the file system.
std::string FindFace(const std::vector<std::string>& dirs, const std::string& name) {
  if (fs::path(name).is_absolute()) return fs::exists(name) ? name : std::string();
  for (const std::string& dir : dirs) {
    std::error_code ec;
    // A file directly in the directory is taken before the tree below it is searched, and an
    // earlier directory wins over a later one.
    if (fs::exists(fs::path(dir) / name, ec)) return (fs::path(dir) / name).string();
    std::vector<fs::path> found;
    // The error code keeps the walk from throwing. An error ends the search of this directory, but
    // matches found so far still count.
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename() == name) found.push_back(it->path());
    }
    if (!found.empty()) {
      std::sort(found.begin(), found.end());
      return found.front().string();
    }
  }
  return {};
}

// Called twice on purpose: a length of 0 makes FreeType report the table's size, and the second
// call fills a buffer of that size. A missing table gives an empty vector, which ReadGposKerning
// answers with an empty map.
std::vector<uint8_t> LoadTable(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
  std::vector<uint8_t> table(length);
  if (FT_Load_Sfnt_Table(face, tag, 0, table.data(), &length) != 0) return {};
  return table;
}

// Runs the whole job: parse the recipe, find and open the face, render, collect kerning, pack,
// write. Once the face is open, errors go into `result` instead of returning at once, so that the
// face and library are released on every such path. Later stages run only while `result` is 0.
int MakeFont(const std::string& recipePath, const std::vector<std::string>& fontDirs, const std::string& outDir) {
  std::ifstream in(recipePath, std::ios::binary);
  if (!in) return Fail("cannot read " + recipePath);
  std::stringstream text;
  text << in.rdbuf();
  FontRecipe recipe;
  std::string error;
  if (!ParseFontRecipe(text.str(), recipe, error)) return Fail(recipePath + ": " + error);

  std::string facePath = FindFace(fontDirs, recipe.face);
  if (facePath.empty()) return Fail("face " + recipe.face + " not found (is its font package installed?)");

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Fail("FreeType does not start");
  FT_Face face = nullptr;
  if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return Fail("cannot open " + facePath);
  }
  int result = 0;
  {
    // Must come before the rasterizer is built, which expects a sized face. A width of 0 means the
    // same as the height. The enclosing block ends the rasterizer's life before the face and
    // library it was given are released.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(recipe.size));
    GlyphRasterizer rasterizer(library, face, recipe);

    std::vector<PackedGlyph> glyphs;
    std::vector<uint16_t> glyphIndices;
    std::vector<uint32_t> codes;
    for (uint32_t code : recipe.chars) {
      FT_UInt index = FT_Get_Char_Index(face, code);
      // Index 0 is the face's missing-glyph box. Such a character is reported and skipped, and the
      // font is still made without it.
      if (index == 0) {
        std::fprintf(stderr, "pocket_fontgen: %s has no glyph for U+%04X, left out\n", recipe.face.c_str(), code);
        continue;
      }
      PackedGlyph g;
      g.code = code;
      if (!rasterizer.Render(index, g.image)) {
        result = Fail("cannot render U+" + std::to_string(code) + " of " + recipe.face);
        break;
      }
      glyphs.push_back(std::move(g));
      // `glyphs`, `glyphIndices` and `codes` grow together, so one position means the same
      // character in the latter two when the kerning is collected below. GPOS glyph numbers are 16
      // bits wide.
      glyphIndices.push_back(static_cast<uint16_t>(index));
      codes.push_back(code);
    }

    std::vector<Kerning> kernings;
    if (result == 0) {
      std::map<GlyphPair, int> units = ReadGposKerning(LoadTable(face, FT_MAKE_TAG('G', 'P', 'O', 'S')), glyphIndices);
      // Turns font units into pixels. At size 32 with 1000 units to the em, -50 units become -1.6
      // and round to -2.
      float scale = static_cast<float>(recipe.size) / face->units_per_EM;
      // Order matters in kerning, so both (a, b) and (b, a) are looked up, as well as each
      // character after itself.
      for (size_t a = 0; a < codes.size(); ++a) {
        for (size_t b = 0; b < codes.size(); ++b) {
          int amount = 0;
          auto it = units.find({glyphIndices[a], glyphIndices[b]});
          if (it != units.end()) {
            amount = static_cast<int>(std::lround(it->second * scale));
          } else if (units.empty() && FT_HAS_KERNING(face)) {
            FT_Vector v{};
            if (FT_Get_Kerning(face, glyphIndices[a], glyphIndices[b], FT_KERNING_UNFITTED, &v) == 0) {
              // FreeType answers in 64ths of a pixel: -96 is -1.5 pixels, which lround takes away
              // from zero to -2.
              amount = static_cast<int>(std::lround(v.x / 64.0));
            }
          }
          if (amount != 0) kernings.push_back({codes[a], codes[b], amount});
        }
      }
    }

    int pageWidth = 0, pageHeight = 0;
    if (result == 0 && !PackGlyphs(glyphs, recipe.padding, pageWidth, pageHeight)) {
      result = Fail("glyphs do not fit on a 2048 x 2048 page");
    }
    if (result == 0) {
      FontMetrics m;
      // The font goes by its own name: a rendering is a derivative of the
      // face, and the face's name may be reserved by its licence.
      std::string name = fs::path(recipePath).stem().string();
      m.faceName = name;
      m.size = recipe.size;
      // The outline grows glyphs on all sides, so the line height gains it twice and the baseline,
      // measured from the top, once. An outline of 1.5 counts as 2: a height of 38 becomes 42 and
      // an ascender of 30 becomes 32.
      int grow = static_cast<int>(std::ceil(recipe.outline));
      m.lineHeight = static_cast<int>(std::lround(face->size->metrics.height / 64.0)) + 2 * grow;
      m.base = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0)) + grow;
      m.spacing = recipe.spacing;
      m.padding = recipe.padding;
      m.outline = grow;
      std::error_code ec;
      fs::create_directories(outDir, ec);
      if (!WriteBmfont(outDir, name, m, glyphs, kernings, pageWidth, pageHeight, error)) result = Fail(error);
    }
  }
  // The face goes first, because closing the library also destroys the faces still open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return result;
}

}  // namespace

// The preview mode is recognised only as the first argument. Otherwise options may come in any
// order: a repeated --recipe or --out replaces the earlier one, while --font-dir adds up and is
// searched in the order given.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--preview") {
    if (args.size() < 4 || args.size() > 5) return Fail("usage: --preview FNT OUT.png TEXT [#rrggbb]");
    std::string error;
    if (!WritePreview(args[1], args[2], args[3], args.size() == 5 ? args[4] : "#ffffff", error)) return Fail(error);
    return 0;
  }
  std::string recipe, out;
  std::vector<std::string> fontDirs;
  for (size_t i = 0; i < args.size(); ++i) {
    // An option that stands last has no value, fails each test below and ends as an unknown
    // argument.
    bool hasValue = i + 1 < args.size();
    if (args[i] == "--recipe" && hasValue) {
      recipe = args[++i];
    } else if (args[i] == "--font-dir" && hasValue) {
      fontDirs.push_back(args[++i]);
    } else if (args[i] == "--out" && hasValue) {
      out = args[++i];
    } else {
      return Fail("unknown argument " + args[i]);
    }
  }
  if (recipe.empty() || out.empty()) return Fail("usage: --recipe FILE --out DIR [--font-dir DIR]...");
  if (fontDirs.empty()) fontDirs = {"/usr/share/fonts"};
  return MakeFont(recipe, fontDirs, out);
}
