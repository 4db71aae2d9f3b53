// The package's pictures: the frame list against the names the game asks
// for, and the built sheets and particle file read back through the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/draw/particle_system.h"
#include "engine/files/file_utils.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture.h"

namespace fs = std::filesystem;

namespace {

// One row of the frame list: the size in pixels and the sheet that holds the picture, or "-" for a
// picture kept as a file of its own.
struct Listed {
  int width = 0;
  int height = 0;
  std::string sheet;
};

// Text after a '#' is cut off anywhere in a line; without one, find returns npos and the whole
// line is kept. A row lacking any of its four fields is skipped, a repeated name keeps its last
// row, and a file that can't be opened gives an empty map.
std::map<std::string, Listed> ReadManifest() {
  std::map<std::string, Listed> out;
  std::ifstream in(fs::path(POCKET_SOURCE_DIR) / "content/art/frames.txt");
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream f(line);
    std::string name;
    Listed l;
    if (f >> name >> l.width >> l.height >> l.sheet) out[name] = l;
  }
  return out;
}

// Here a '#' starts a comment only in the first column. The rest of each line is taken whole as a
// name, so trailing spaces would make it a different name.
std::set<std::string> ReadNameList(const fs::path& path) {
  std::set<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') out.insert(line);
  return out;
}

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Tests of the built pictures read this folder of the build tree, not the sources, so the art has
// to be built first.
const fs::path kStage = fs::path(POCKET_BUILD_DIR) / "stage";

}  // namespace

TEST(ArtManifest, ListsExactlyThePicturesTheGameNames) {
  const auto manifest = ReadManifest();
  const auto expected = ReadNameList(fs::path(POCKET_SOURCE_DIR) / "tools/art/expected_frames.txt");
  // If both lists failed to open, both differences below would be empty and the test would pass
  // without comparing anything.
  ASSERT_FALSE(expected.empty());
  std::vector<std::string> missing, extra;
  for (const std::string& name : expected)
    if (!manifest.count(name)) missing.push_back(name);
  for (const auto& [name, l] : manifest)
    if (!expected.count(name)) extra.push_back(name);
  EXPECT_TRUE(missing.empty()) << "named by the game but not drawn: " << Join(missing);
  EXPECT_TRUE(extra.empty()) << "drawn but never named: " << Join(extra);
}

TEST(ArtManifest, LoadingSheetHoldsTheLoadingScreenAndTheRestIsSpread) {
  const std::set<std::string> loading = {"Common_Image_Background.png", "Loading_Img_Logo.png",
                                         "Loading_Img_Probar.png", "Loading_Img_LoadingTxt.png"};
  const std::set<std::string> files = {"PocketIn.png", "ad.jpg"};
  std::map<std::string, int> per_sheet;
  for (const auto& [name, l] : ReadManifest()) {
    // Counting through the map's index operator starts a sheet at zero, so a sheet with no
    // pictures reads as 0 in the checks below.
    ++per_sheet[l.sheet];
    EXPECT_GT(l.width, 0) << name;
    EXPECT_GT(l.height, 0) << name;
    if (loading.count(name)) EXPECT_EQ(l.sheet, "Tex001") << name << " is shown by the loading screen";
    else if (files.count(name)) EXPECT_EQ(l.sheet, "-") << name << " is a file of its own";
    else EXPECT_TRUE(l.sheet == "Tex002" || l.sheet == "Tex003" || l.sheet == "Tex004") << name << " in " << l.sheet;
  }
  // The loop looks just at pictures that are listed. The exact count also catches a loading
  // picture absent from the list, which would leave three here instead of four.
  EXPECT_EQ(per_sheet["Tex001"], int(loading.size()));
  for (const char* sheet : {"Tex002", "Tex003", "Tex004"}) EXPECT_GT(per_sheet[sheet], 0) << sheet << " is empty";
}

// Points the engine's shared file reader and frame cache at the staged art. A fatal failure in
// SetUp skips the test body, so the tests don't run on missing sheets.
class BuiltArt : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kStage / "Rez/ui/Tex001.plist"))
      GTEST_FAIL() << "no staged pictures under " << kStage << ": build the package_art target";
    eng::FileUtils::Instance().SetPackageRoot(kStage.string());
    // Without a read filter the staged files reach the engine byte for byte.
    eng::FileUtils::Instance().SetReadFilter(nullptr);
  }
  // The frame cache is a singleton; emptying it keeps one test from finding frames that another
  // one loaded.
  void TearDown() override { eng::SpriteFrameCache::Instance().RemoveSpriteFrames(); }
};

// Each sheet is loaded in turn and the frames listed for it are compared with the manifest. Their
// rectangles are collected for the spacing check, which makes sense only within one sheet.
TEST_F(BuiltArt, EngineReadsEverySheetWithEveryFrameAtItsSize) {
  const auto manifest = ReadManifest();
  auto& cache = eng::SpriteFrameCache::Instance();
  for (const char* sheet : {"Tex001", "Tex002", "Tex003", "Tex004"}) {
    const std::string plist = std::string("Rez/ui/") + sheet + ".plist";
    ASSERT_TRUE(cache.AddSpriteFramesWithFile(plist)) << plist;
    std::vector<eng::Rect> placed;
    for (const auto& [name, l] : manifest) {
      if (l.sheet != sheet) continue;
      eng::SpriteFrame* frame = cache.GetSpriteFrameByName(name);
      ASSERT_NE(frame, nullptr) << name << " missing from " << plist;
      const eng::Texture* tex = frame->GetTexture();
      ASSERT_NE(tex, nullptr) << name;
      EXPECT_LE(tex->GetWidth(), 2048) << sheet;
      EXPECT_LE(tex->GetHeight(), 2048) << sheet;
      // The original size is what the game lays out with, while the rectangle is the area stored
      // in the sheet. A trimmed frame keeps the first but has a smaller second, so both are
      // compared with the listed width.
      EXPECT_EQ(frame->GetOriginalSize().width, float(l.width)) << name;
      EXPECT_EQ(frame->GetOriginalSize().height, float(l.height)) << name;
      const eng::Rect r = frame->GetRect();
      EXPECT_EQ(r.size.width, float(l.width)) << name << " is stored trimmed or rotated";
      // The 2 px border applies at all four sides: the rectangle starts at 2 or later and ends at
      // least 2 px before the texture does.
      EXPECT_GE(r.origin.x, 2.f) << name << " has no border in the sheet";
      EXPECT_GE(r.origin.y, 2.f) << name;
      EXPECT_LE(r.origin.x + r.size.width, float(tex->GetWidth() - 2)) << name;
      EXPECT_LE(r.origin.y + r.size.height, float(tex->GetHeight() - 2)) << name;
      placed.push_back(r);
    }
    // Every frame keeps 2 px of its own edge around it: neighbours are 4 px apart.
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const eng::Rect& a = placed[i];
        const eng::Rect& b = placed[j];
        // Two frames are far enough apart if a gap of 4 px separates them along either axis. A
        // frame at x = 2 that is 10 px wide therefore lets its right-hand neighbour start at 16 or
        // later.
        const bool apart = a.origin.x + a.size.width + 4 <= b.origin.x || b.origin.x + b.size.width + 4 <= a.origin.x ||
                           a.origin.y + a.size.height + 4 <= b.origin.y || b.origin.y + b.size.height + 4 <= a.origin.y;
        EXPECT_TRUE(apart) << sheet << ": frames " << i << " and " << j << " are closer than 4 px";
      }
  }
  EXPECT_EQ(cache.GetMissCount(), 0);
}

TEST_F(BuiltArt, PocketBurstIsAShortGravityBurstWithItsTexture) {
  eng::ParticleSystem* burst = eng::ParticleSystem::Create("Rez/ui/PocketIn.plist");
  ASSERT_NE(burst, nullptr);
  // The test holds its own reference while it steps the particles, and gives it back at the end.
  burst->Retain();
  EXPECT_NE(burst->GetTexture(), nullptr) << "PocketIn.png not found beside the particle file";
  EXPECT_EQ(burst->GetMode(), eng::ParticleSystem::Mode::Gravity);
  EXPECT_GT(burst->GetTotalParticles(), 0);
  EXPECT_GT(burst->GetDuration(), 0.f) << "a burst, not an endless emitter";
  EXPECT_LE(burst->GetDuration(), 1.f);
  // It runs out: after its duration and the longest life nothing is left.
  for (int i = 0; i < 120; ++i) burst->Update(1.f / 60.f);
  EXPECT_EQ(burst->GetParticleCount(), 0);
  burst->Release();
}

// A closed pocket and a foul pocket read apart at a glance by shape and by
// colour: a round grey steel lid against a red warning triangle.
TEST_F(BuiltArt, ClosedAndFoulPocketsDifferInShapeAndColour) {
  auto& cache = eng::SpriteFrameCache::Instance();
  // The pocket pictures may lie on any of these three sheets, so all are loaded and the frames are
  // then found by name.
  for (const char* sheet : {"Tex002", "Tex003", "Tex004"}) {
    cache.AddSpriteFramesWithFile(std::string("Rez/ui/") + sheet + ".plist");
  }
  struct Look {
    double red = 0;     // share of the opaque pixels that are strongly red or orange
    double topRow = 0;  // opaque width a sixth of the way down, over the widest row
  };
  // Measures one picture from the pixels of its sheet. A missing picture is reported as a failure
  // before the zeros are returned, because zeros alone would satisfy the two upper limits at the
  // end.
  auto look = [&](const char* name) {
    Look out;
    eng::SpriteFrame* frame = cache.GetSpriteFrameByName(name);
    if (!frame || !frame->GetTexture()) {
      ADD_FAILURE() << name << " missing";
      return out;
    }
    const eng::Image& image = frame->GetTexture()->GetImage();
    const eng::Rect r = frame->GetRect();
    const int x0 = static_cast<int>(r.origin.x), y0 = static_cast<int>(r.origin.y);
    const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
    int opaque = 0, red = 0, widest = 0;
    std::vector<int> rows(static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const eng::Color4B c = image.GetPixel(x0 + x, y0 + y);
        // Faint pixels, such as soft edges, count neither as colour nor as width, so they can't
        // blur the measured outline.
        if (c.a < 200) continue;
        ++opaque;
        ++rows[static_cast<size_t>(y)];
        // Red must lead green by more than 50 and blue by more than 80. An orange of 230, 150, 40
        // counts; a yellow of 230, 200, 40 does not, and neither does any grey, whose channels are
        // equal.
        if (c.r > 160 && c.r > c.g + 50 && c.r > c.b + 80) ++red;
      }
    }
    for (int n : rows) widest = std::max(widest, n);
    out.red = opaque ? static_cast<double>(red) / opaque : 0;
    // At a sixth of its height a circle is about 0.75 of its full width, and a triangle standing
    // on its base about 0.17, so the limits of 0.6 and 0.45 lie between the two. With no opaque
    // row the division and the row lookup are both skipped.
    out.topRow = widest ? static_cast<double>(rows[static_cast<size_t>(h / 6)]) / widest : 0;
    return out;
  };
  const Look closed = look("Game_Img_Slot_001.png");
  const Look foul = look("Game_Img_Slot_002.png");
  EXPECT_LT(closed.red, 0.05) << "the closed lid is grey steel";
  EXPECT_GT(foul.red, 0.3) << "the foul mark is red";
  EXPECT_GT(closed.topRow, 0.6) << "the lid is round";
  EXPECT_LT(foul.topRow, 0.45) << "the foul mark is a triangle, narrow at the top";
}
