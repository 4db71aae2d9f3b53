// The built package: every file but the sounds scrambled with the build's
// key, and the fonts, sounds, tables and sheets the game asks for present and
// readable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "package/package_test_support.h"

namespace fs = std::filesystem;
using namespace package_test;

namespace {

// The staging tree holds the plain sources and the package tree what was made from them. The tests
// only read both, so the build must have filled them first.
const fs::path kPackage = fs::path(POCKET_BUILD_DIR) / "package";
const fs::path kStage = fs::path(POCKET_BUILD_DIR) / "stage";
// The eight signature bytes of a PNG. None of them is zero, so building the string from a literal
// keeps them all.
const std::string kPng = "\x89PNG\r\n\x1a\n";

// Lists the regular files below root/Rez as paths relative to root, with forward slashes, so the
// lists of two trees can be compared directly. A missing Rez folder gives an empty list instead of
// an exception.
std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> out;
  if (!fs::is_directory(root / "Rez")) return out;
  for (const auto& e : fs::recursive_directory_iterator(root / "Rez")) {
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
  }
  // Directory iteration has no fixed order, so without sorting two equal trees could give
  // different lists.
  std::sort(out.begin(), out.end());
  return out;
}

std::string Extension(const std::string& path) { return fs::path(path).extension().string(); }

// What a plain file of this kind starts with.
bool HasPlainSignature(const std::string& path, const Bytes& b) {
  std::string ext = Extension(path);
  if (ext == ".png") return StartsWith(b, kPng);
  if (ext == ".jpg") return b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
  if (ext == ".xml" || ext == ".plist") return StartsWith(b, "<?xml");
  if (ext == ".fnt") return StartsWith(b, "info face=");
  // Tables and text have no signature, so their bytes are checked instead: tab, line ends,
  // printable ASCII and anything from 0x80 up, which lets UTF-8 through. A single other control
  // byte, such as 0x00 or 0x7F, rejects the file.
  if (ext == ".csv" || ext == ".txt") {
    return !b.empty() && std::all_of(b.begin(), b.end(), [](uint8_t c) {
      return c == '\n' || c == '\r' || c == '\t' || (c >= 0x20 && c < 0x7F) || c >= 0x80;
    });
  }
  // An unknown extension counts as invalid, so a new kind of file in the package fails the test
  // until a rule for it is added above.
  return false;
}

// Ignores the extension and tries each known signature. A plain CSV has none and gets past this
// check; the comparison with the staged source is what covers it.
bool LooksPlain(const Bytes& b) {
  static const std::vector<std::string> kSignatures = {kPng, "<?xml", "<plist", "<!DOCTYPE", "info ", "OggS",
                                                       "\xFF\xD8\xFF"};
  return std::any_of(kSignatures.begin(), kSignatures.end(), [&](const std::string& s) { return StartsWith(b, s); });
}

TEST(PackageContents, EveryFileButTheSoundsIsScrambledAndReadsBackAsItsSource) {
  Bytes key = BuildKey();
  // Stops here on a malformed key: BuildKey() then returns an empty one, with which Descramble()
  // changes nothing, and each later failure would mislead.
  ASSERT_EQ(key.size(), 10u) << "POCKET_SCRAMBLE_KEY is not 20 hex digits: " << POCKET_SCRAMBLE_KEY_HEX;
  std::vector<std::string> packaged = FilesUnder(kPackage), staged = FilesUnder(kStage);
  ASSERT_FALSE(packaged.empty()) << "no package at " << kPackage;
  // A mismatch does not end the test. The loop goes on, and a file that only the package has is
  // compared with an empty source, because ReadAll() returns no bytes for a missing file.
  EXPECT_EQ(packaged, staged) << "the package and the staging tree hold different files";

  for (const std::string& rel : packaged) {
    SCOPED_TRACE(rel);
    Bytes stored = ReadAll(kPackage / rel);
    Bytes source = ReadAll(kStage / rel);
    ASSERT_FALSE(stored.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that does not scan the whole path.
    if (rel.rfind("Rez/media/", 0) == 0) {
      EXPECT_TRUE(StartsWith(stored, "OggS")) << "a sound must be stored as a plain Ogg file";
      EXPECT_EQ(stored, source);
      continue;
    }
    EXPECT_FALSE(LooksPlain(stored)) << "stored with a readable signature: not scrambled";
    // Undoing the scrambling must give the staged bytes exactly, and those must in turn look like
    // the file type the extension promises. The second check catches a source that was already
    // wrong in the staging tree.
    Bytes plain = Descramble(stored, key);
    EXPECT_EQ(plain, source) << "does not descramble to the staged file";
    EXPECT_TRUE(HasPlainSignature(rel, plain)) << "descrambled, it is not a valid " << Extension(rel) << " file";
  }
}

TEST(PackageContents, TheTablesLayoutsAndSheetsTheGameReadsArePackaged) {
  std::vector<std::string> names = {"Rez/cfg/config.csv", "Rez/cfg/cue.csv",     "Rez/cfg/upgrade.csv",
                                    "Rez/cfg/levels.csv", "Rez/data/data1.xml",  "Rez/ui/PocketIn.plist",
                                    "Rez/ui/ad.jpg"};
  // Adds Tex001 to Tex004, each with its plist and its PNG, since a sheet needs both.
  for (int i = 1; i <= 4; ++i) {
    names.push_back("Rez/ui/Tex00" + std::to_string(i) + ".plist");
    names.push_back("Rez/ui/Tex00" + std::to_string(i) + ".png");
  }
  for (const std::string& name : names) EXPECT_TRUE(fs::is_regular_file(kPackage / name)) << name << " is missing";
}

// ---- Fonts -----------------------------------------------------------------

struct FntLine {
  std::string tag;
  std::map<std::string, std::string> fields;
  // A missing key gives -99999 so that it fails checks for a positive or an exact value. It would
  // pass an upper limit, so such checks need a lower one beside them.
  int Int(const std::string& k) const {
    auto it = fields.find(k);
    return it == fields.end() ? -99999 : std::atoi(it->second.c_str());
  }
};

// Splits each line into a tag and its key=value fields. For example, char id=65 x=3 gives the tag
// "char" with id "65" and x "3"; a quoted value such as face="A B" keeps its space and loses its
// quotes.
std::vector<FntLine> ParseFnt(const Bytes& bytes) {
  std::vector<FntLine> lines;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string text; std::getline(in, text);) {
    FntLine line;
    // Without a space the whole line is the tag, and the loop below is skipped because i is npos.
    size_t i = text.find(' ');
    line.tag = text.substr(0, i);
    while (i != std::string::npos && i < text.size()) {
      while (i < text.size() && text[i] == ' ') ++i;
      size_t eq = text.find('=', i);
      // What is left has no key=value pair, for instance trailing blanks, so the line is done.
      if (eq == std::string::npos) break;
      std::string k = text.substr(i, eq - i);
      size_t v = eq + 1;
      // A quoted value ends at the next quote, any other at the next space. If neither is found,
      // end is npos and the substr calls below take the rest of the line.
      size_t end = text[v] == '"' ? text.find('"', v + 1) : text.find(' ', v);
      line.fields[k] = text[v] == '"' ? text.substr(v + 1, end - v - 1) : text.substr(v, end - v);
      // Steps past the closing quote or the space; npos is kept as it is, because adding 1 would
      // wrap it to 0 and parse the line again.
      i = end == std::string::npos ? end : end + 1;
    }
    // Blank lines give an empty tag and are dropped, so lines[0] is the first line with content.
    if (!line.tag.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(PackageContents, EveryFontTheGameNamesIsACompleteBitmapFont) {
  Bytes key = BuildKey();
  for (const char* name : {"AGB28", "AGB30", "AGB35", "LMT22", "VTT236s", "VTT260", "VTT272"}) {
    SCOPED_TRACE(name);
    fs::path fnt = kPackage / "Rez/fonts" / (std::string(name) + ".fnt");
    ASSERT_TRUE(fs::is_regular_file(fnt)) << "missing";
    std::vector<FntLine> lines = ParseFnt(Descramble(ReadAll(fnt), key));
    ASSERT_GE(lines.size(), 4u);
    ASSERT_EQ(lines[0].tag, "info");
    // Returns the first line with the tag, as an iterator into lines, which must therefore stay
    // unchanged while the results are in use.
    auto find = [&](const std::string& tag) {
      return std::find_if(lines.begin(), lines.end(), [&](const FntLine& l) { return l.tag == tag; });
    };
    auto common = find("common"), page = find("page"), chars = find("chars"), kernings = find("kernings");
    // The iterators are dereferenced from here on, so a missing line has to end the test now.
    ASSERT_TRUE(common != lines.end() && page != lines.end() && chars != lines.end() && kernings != lines.end());
    int scaleW = common->Int("scaleW"), scaleH = common->Int("scaleH");
    EXPECT_GT(common->Int("lineHeight"), 0);
    EXPECT_GT(common->Int("base"), 0);
    // A missing base would read as -99999 and pass this limit; the check for a positive base above
    // rules that out.
    EXPECT_LE(common->Int("base"), common->Int("lineHeight"));
    // Only one page line is looked up and one image loaded, so a font spread over more pages would
    // go partly unchecked.
    EXPECT_EQ(common->Int("pages"), 1);
    EXPECT_EQ(page->Int("id"), 0);

    // The page is a scrambled PNG beside the font, of the size the font says.
    Bytes png = Descramble(ReadAll(kPackage / "Rez/fonts" / page->fields.at("file")), key);
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the PNG holds, so the pixel code below can
    // count on RGBA. The buffer belongs to the test until stbi_image_free().
    unsigned char* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << "page " << page->fields.at("file") << " is not a readable PNG";
    EXPECT_EQ(w, scaleW);
    EXPECT_EQ(h, scaleH);

    // Points into lines and is keyed by character code, so a repeated code takes one entry and
    // makes the count differ from a header that counted both.
    std::map<int, const FntLine*> glyphs;
    int kerningLines = 0;
    for (const FntLine& l : lines) {
      if (l.tag == "char") glyphs[l.Int("id")] = &l;
      if (l.tag == "kerning") {
        ++kerningLines;
        // The glyph map is filled in this same pass, so the check also requires the char lines to
        // come before the kerning lines that use them.
        EXPECT_TRUE(glyphs.count(l.Int("first")) && glyphs.count(l.Int("second")))
            << "kerning for a glyph the font lacks: " << l.Int("first") << "," << l.Int("second");
        EXPECT_NE(l.Int("amount"), 0);
      }
    }
    EXPECT_EQ(chars->Int("count"), static_cast<int>(glyphs.size()));
    EXPECT_EQ(kernings->Int("count"), kerningLines);
    EXPECT_GT(kerningLines, 0) << "no kerning pairs taken from the face";
    for (int c = 32; c <= 126; ++c) {
      // The 95 printable ASCII characters are required. The test must stop at a gap, because
      // glyphs[c] would insert a null pointer that is dereferenced next.
      ASSERT_TRUE(glyphs.count(c)) << "no glyph for '" << static_cast<char>(c) << "'";
      const FntLine& g = *glyphs[c];
      EXPECT_GT(g.Int("xadvance"), 0) << "char " << c;
      // The glyph's right edge must lie within the page: x 250 with width 6 just fits a page 256
      // wide.
      EXPECT_LE(g.Int("x") + g.Int("width"), scaleW) << "char " << c;
      EXPECT_LE(g.Int("y") + g.Int("height"), scaleH) << "char " << c;
      // A space has nothing to draw and may have an empty rectangle, but it still needs the
      // positive advance checked above.
      if (c != ' ') {
        EXPECT_GT(g.Int("width") * g.Int("height"), 0) << "char " << c << " is empty";
      }
    }

    // Labels are tinted by multiplying: the letters' fill must be white.
    const FntLine& H = *glyphs['H'];
    int brightest = 0;
    for (int y = H.Int("y"); y < H.Int("y") + H.Int("height"); ++y) {
      for (int x = H.Int("x"); x < H.Int("x") + H.Int("width"); ++x) {
        // Rows follow one another without padding, four bytes a pixel: with w = 256, the pixel at
        // x 3, y 2 starts at byte (512 + 3) * 4 = 2060.
        const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
        // Only opaque pixels count, which leaves out softened edges. The smallest of red, green
        // and blue is high only for near-white, so a strong yellow of 255, 255, 0 scores 0. One
        // white pixel is enough, and a dark outline does no harm.
        if (p[3] == 255) brightest = std::max(brightest, static_cast<int>(std::min({p[0], p[1], p[2]})));
      }
    }
    EXPECT_GE(brightest, 250) << "the fill of 'H' is not white";
    stbi_image_free(pixels);
  }
}

// ---- Sounds ----------------------------------------------------------------

enum class Kind { Effect, LoopingEffect, Music };

// The largest step between neighbouring frames across the loop's seam is no
// larger than the steps inside the file: no click when it repeats.
void ExpectSeamless(const Pcm& pcm) {
  size_t frames = pcm.Frames();
  for (int c = 0; c < pcm.channels; ++c) {
    std::vector<float> steps;
    // Compares each frame with the one before it in the same channel. At least two frames are
    // needed, or steps stays empty and has no element to pick below.
    for (size_t i = 1; i < frames; ++i) {
      steps.push_back(std::fabs(pcm.samples[i * pcm.channels + c] - pcm.samples[(i - 1) * pcm.channels + c]));
    }
    std::sort(steps.begin(), steps.end());
    // Takes the 99.9th percentile rather than the maximum, so that a few sharp attacks do not
    // excuse a click. With 44100 frames there are 44099 steps and index 44054 is chosen, leaving
    // 44 larger or equal ones above it.
    float typical = steps[steps.size() * 999 / 1000];
    // On repeat the last frame is followed by the first, so this is the one step the loop above
    // cannot see.
    float seam = std::fabs(pcm.samples[c] - pcm.samples[(frames - 1) * pcm.channels + c]);
    EXPECT_LE(seam, typical) << "channel " << c << " jumps by " << seam << " where the loop joins";
  }
}

TEST(PackageContents, EverySoundTheGameNamesIsAPlainOggThatDecodes) {
  const std::vector<std::pair<const char*, Kind>> sounds = {
      {"Menu", Kind::Music},         {"Background", Kind::Music},     {"BackgroundReward", Kind::Music},
      {"BallCollision", Kind::Effect}, {"BallPocket", Kind::Effect},  {"BarCollision", Kind::Effect},
      {"Bomb", Kind::Effect},          {"Click", Kind::Effect},       {"Combo", Kind::Effect},
      {"CueCollision", Kind::Effect},  {"CueWeakCollision", Kind::Effect}, {"EatItem", Kind::Effect},
      {"GameOver", Kind::Effect},      {"GameWin", Kind::Effect},     {"Good1", Kind::Effect},
      {"Good2", Kind::Effect},         {"Good3", Kind::Effect},       {"Lose", Kind::Effect},
      {"Page", Kind::Effect},          {"ResultStar", Kind::Effect},  {"Start", Kind::Effect},
      {"TimeDown", Kind::Effect},      {"TimeLoop", Kind::LoopingEffect}, {"Upgrade", Kind::Effect}};
  // Guards the list itself: dropping an entry by accident would otherwise just check fewer sounds.
  ASSERT_EQ(sounds.size(), 24u);
  for (const auto& [name, kind] : sounds) {
    SCOPED_TRACE(name);
    fs::path path = kPackage / "Rez/media" / (std::string(name) + ".ogg");
    ASSERT_TRUE(fs::is_regular_file(path)) << "missing";
    EXPECT_TRUE(StartsWith(ReadAll(path), "OggS"));
    Pcm pcm;
    ASSERT_TRUE(DecodeOgg(path, pcm)) << "does not decode";
    // The rate and the frame count are used as divisors below, so both must be positive before the
    // test goes on.
    ASSERT_GE(pcm.rate, 22050);
    ASSERT_GT(pcm.Frames(), 0u);
    double seconds = static_cast<double>(pcm.Frames()) / pcm.rate;
    float peak = PeakDb(pcm.samples);
    // -1 dBFS is an amplitude of about 0.89.
    EXPECT_LE(peak, -1.f) << "clips: peak " << peak << " dBFS";
    // No DC offset: it wastes headroom and thumps on headphones.
    for (int c = 0; c < pcm.channels; ++c) {
      // Summed in double because music runs to millions of samples, where a float total would lose
      // the small values added late.
      double sum = 0.0;
      for (size_t i = 0; i < pcm.Frames(); ++i) sum += pcm.samples[i * pcm.channels + c];
      const double mean = sum / static_cast<double>(pcm.Frames());
      EXPECT_LE(std::fabs(mean), 0.005) << "channel " << c << " has a DC offset: mean " << mean;
    }

    switch (kind) {
      case Kind::Effect:
        EXPECT_GE(seconds, 0.02);
        EXPECT_LE(seconds, 4.0);
        // -12 dBFS is an amplitude of about 0.25, so an effect has to peak between roughly 0.25
        // and 0.89.
        EXPECT_GE(peak, -12.f) << "too quiet to be heard over the music";
        break;
      case Kind::LoopingEffect:
        EXPECT_GE(seconds, 0.25);
        EXPECT_LE(seconds, 10.0);
        EXPECT_GE(peak, -12.f);
        ExpectSeamless(pcm);
        break;
      case Kind::Music: {
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 90.0);
        float rms = RmsDb(pcm.samples);
        EXPECT_LE(rms, -18.f) << "music this loud would cover the effects";
        // Nothing fades at the ends: the loop runs on at full strength.
        size_t edge = static_cast<size_t>(pcm.rate / 10) * pcm.channels;
        // The edge is 0.1 s in samples, not frames: 4410 * 2 = 8820 for stereo at 44100 Hz. The
        // limit is relative to the whole track's level, so quiet music is not taken for a fade.
        EXPECT_GT(RmsDb(pcm.samples, 0, edge), rms - 20.f) << "the loop fades in";
        EXPECT_GT(RmsDb(pcm.samples, pcm.samples.size() - edge, edge), rms - 20.f) << "the loop fades out";
        ExpectSeamless(pcm);
        break;
      }
    }
  }
}

}  // namespace
