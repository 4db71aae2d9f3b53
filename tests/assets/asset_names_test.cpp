// Every picture, font, sheet and sound the game's code names is in the built
// package. The names are read from the code itself: each quoted literal in
// src/ that ends in .png, .fnt, .ogg, .plist or .jpg, with the numbered
// families ("Game_Img_Ball%03d.png") expanded over the numbers the game uses.
// Pictures must be frames of the four sheets, read back through the engine
// with the game's descrambler; fonts, sheets and sounds must be files of the
// package that the engine can read.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/draw/bmfont.h"
#include "engine/files/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "formats/package_scramble.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(POCKET_SOURCE_DIR);
const fs::path kPackage = fs::path(POCKET_BUILD_DIR) / "package";
const char* const kSheets[] = {"Rez/ui/Tex001.plist", "Rez/ui/Tex002.plist", "Rez/ui/Tex003.plist",
                               "Rez/ui/Tex004.plist"};

// Where in the code a name was found, for the failure messages.
struct Use {
  std::string file;
  int line = 0;
};
std::ostream& operator<<(std::ostream& out, const Use& use) { return out << use.file << ":" << use.line; }

// Quoted literals with one of the asset extensions, by literal, first use kept.
std::map<std::string, Use> LiteralsInCode() {
  static const std::regex kLiteral(R"re("([^"\\\n]*\.(png|fnt|ogg|plist|jpg))")re");
  std::map<std::string, Use> out;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      for (std::sregex_iterator it(text.begin(), text.end(), kLiteral), end; it != end; ++it) {
        out.emplace((*it)[1].str(), Use{fs::relative(entry.path(), kSource).string(), line});
      }
    }
  }
  return out;
}

// The cue ids of the cue table: the numbers of "Game_Img_Gun%03d.png".
std::vector<int> CueIds() {
  std::vector<int> ids;
  std::ifstream in(kSource / "content/cfg/cue.csv");
  std::string line;
  while (std::getline(in, line)) {
    int id = 0;
    if (std::sscanf(line.c_str(), "%d,", &id) == 1 && id > 0) ids.push_back(id);
  }
  return ids;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int n = first; n <= last; ++n) out.push_back(n);
  return out;
}

// The numbered picture families and the numbers the game asks for.
std::map<std::string, std::vector<int>> Families() {
  return {
      {"Game_Img_Ball%03d.png", Range(1, 13)},      // 8 colours, white, bomb, star, life, coins
      {"Game_Img_BigBall%03d.png", Range(1, 8)},    // the HUD's target and next ball
      {"Game_Img_Gun%03d.png", CueIds()},           // one cue picture per cue of the table
      {"Game_Img_Slot_%03d.png", Range(1, 5)},      // pocket items
      {"Game_Img_Bomb_Eff%02d.png", Range(1, 7)},   // explosion 1-4, flicker 5-7
      {"Level_Img_Animation%02d.png", Range(1, 6)}, // the life-spending animation
      {"Shop_Img_Item%03d.png", Range(1, 6)},       // the upgrade screen's items
      {"help%03d.png", Range(1, 7)},                // the table's hints
  };
}

// "%03u" and "%03d" name the same family.
std::string NormalisePattern(std::string name) {
  static const std::regex kUnsigned("%(0?[0-9]*)u");
  return std::regex_replace(name, kUnsigned, "%$1d");
}

std::string Format(const std::string& pattern, int n) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern.c_str(), n);
  return buffer;
}

std::string Extension(const std::string& name) { return fs::path(name).extension().string(); }

class AssetNames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    eng::FileUtils& files = eng::FileUtils::Instance();
    files.SetPackageRoot(kPackage.string());
    files.SetSearchPaths({});
    InstallPackageDescrambler();
    for (const char* sheet : kSheets) eng::SpriteFrameCache::Instance().AddSpriteFramesWithFile(sheet);
  }
  static void TearDownTestSuite() {
    eng::SpriteFrameCache::Instance().RemoveSpriteFrames();
    eng::SpriteFrameCache::Instance().ResetMissCount();
    eng::BMFont::PurgeCache();
    eng::FileUtils::Instance().SetReadFilter(nullptr);
  }
  void SetUp() override {
    if (!fs::is_directory(kPackage / "Rez")) GTEST_FAIL() << "no package at " << kPackage << ": build `package`";
  }

  // Every concrete name the code asks for, with the numbered families
  // expanded. Patterns the table above does not know fail the test.
  std::map<std::string, Use> NamesInCode() {
    const auto families = Families();
    std::map<std::string, Use> names;
    for (const auto& [literal, use] : LiteralsInCode()) {
      if (literal.find('%') == std::string::npos) {
        names.emplace(literal, use);
        continue;
      }
      auto family = families.find(NormalisePattern(literal));
      if (family == families.end()) {
        ADD_FAILURE() << use << ": numbered name " << literal << " has no range here; add it to Families()";
        continue;
      }
      EXPECT_FALSE(family->second.empty()) << literal << " expands to nothing";
      for (int n : family->second) names.emplace(Format(family->first, n), use);
    }
    return names;
  }

  // A package path of the code's name: names without a folder are files
  // beside the sheets.
  static std::string PackagePath(const std::string& name) {
    return name.find('/') == std::string::npos ? "Rez/ui/" + name : name;
  }
};

TEST_F(AssetNames, TheScanFindsTheNamesItMustFind) {
  // Guards the scan itself: a broken pattern would find nothing and pass.
  const auto names = NamesInCode();
  for (const char* name : {"Login_Btn_Sound_0ff.png", "Result_Btn_Viedo.png", "Share_Img_Google+.png",
                           "Game_Img_Ball013.png", "Game_Img_Bomb_Eff07.png", "help007.png", "Rez/media/Click.ogg",
                           "Rez/fonts/VTT272.fnt", "Rez/ui/Tex001.plist", "Rez/ui/ad.jpg"}) {
    EXPECT_TRUE(names.count(name)) << name << " not found in the code";
  }
  EXPECT_GT(names.size(), 100u);
  EXPECT_FALSE(CueIds().empty()) << "no cue ids read from content/cfg/cue.csv";
}

TEST_F(AssetNames, EveryPictureTheCodeNamesIsAFrameOfTheSheets) {
  auto& cache = eng::SpriteFrameCache::Instance();
  for (const char* sheet : kSheets) ASSERT_TRUE(cache.IsSpriteFramesWithFileLoaded(sheet)) << sheet << " not loaded";
  int pictures = 0;
  for (const auto& [name, use] : NamesInCode()) {
    if (Extension(name) != ".png" || name.find('/') != std::string::npos) continue;
    ++pictures;
    eng::SpriteFrame* frame = cache.GetSpriteFrameByName(name);
    EXPECT_NE(frame, nullptr) << name << " (named at " << use << ") is in none of the four sheets";
    if (frame) {
      EXPECT_GT(frame->GetOriginalSize().width, 0.f) << name;
      EXPECT_GT(frame->GetOriginalSize().height, 0.f) << name;
    }
  }
  EXPECT_GT(pictures, 100);
  EXPECT_EQ(cache.GetMissCount(), 0);
}

TEST_F(AssetNames, EveryFontSheetPictureFileAndSoundIsInThePackage) {
  eng::FileUtils& files = eng::FileUtils::Instance();
  std::set<std::string> kinds;
  for (const auto& [name, use] : NamesInCode()) {
    const std::string ext = Extension(name);
    if (ext == ".png" && name.find('/') == std::string::npos) continue;  // frames, above
    const std::string path = PackagePath(name);
    SCOPED_TRACE(path + " (named at " + use.file + ":" + std::to_string(use.line) + ")");
    kinds.insert(ext);
    if (!fs::is_regular_file(kPackage / path)) {
      ADD_FAILURE() << "missing from the package";
      continue;
    }
    if (ext == ".ogg") {
      // Sounds are stored plain and opened by the audio engine by name.
      std::ifstream in(kPackage / path, std::ios::binary);
      char magic[4] = {};
      in.read(magic, 4);
      EXPECT_EQ(std::string(magic, 4), "OggS") << "not an Ogg file";
    } else if (ext == ".fnt") {
      std::shared_ptr<eng::BMFont> font = eng::BMFont::Load(path);
      ASSERT_NE(font, nullptr) << "the engine cannot read the font";
      EXPECT_NE(font->GetPage(0), nullptr) << "the font's page does not load";
      EXPECT_NE(font->GetData().FindGlyph('0'), nullptr) << "no digits";
    } else if (ext == ".plist") {
      const std::string text = files.GetString(path);
      EXPECT_NE(text.find("<plist"), std::string::npos) << "does not descramble to a property list";
    } else if (ext == ".jpg") {
      eng::Bytes bytes = files.GetData(path);
      ASSERT_GE(bytes.size(), 3u);
      EXPECT_TRUE(bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) << "does not descramble to a JPEG";
    } else {
      EXPECT_FALSE(files.GetData(path).empty()) << "unreadable";
    }
  }
  for (const char* ext : {".ogg", ".fnt", ".plist", ".jpg"}) EXPECT_TRUE(kinds.count(ext)) << "no " << ext << " named";
}

}  // namespace
