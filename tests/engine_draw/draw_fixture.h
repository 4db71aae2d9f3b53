#pragma once
// Shared set-up for the drawing tests: a temporary package directory that
// tests fill with tiny pictures, sheets and fonts; clean caches; and a leak
// check at the end (every engine object made during the test must be gone
// once the caches are emptied).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/core/director.h"
#include "engine/draw/bmfont.h"
#include "engine/draw/particle_system.h"
#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace draw_test {

// SDL's video drivers (and Mesa behind EGL) keep allocations until exit,
// which the leak checker of a sanitizer build reports as ours. Tests that
// start SDL video skip there; the software renderer needs no video.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSdlVideoLeaksAreReported = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSdlVideoLeaksAreReported = true;
#else
constexpr bool kSdlVideoLeaksAreReported = false;
#endif
#else
constexpr bool kSdlVideoLeaksAreReported = false;
#endif

inline void PurgeCaches() {
  eng::SpriteFrameCache::Instance().RemoveSpriteFrames();
  eng::SpriteFrameCache::Instance().ResetMissCount();
  eng::TextureCache::Instance().RemoveAllTextures();
  eng::BMFont::PurgeCache();
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Director::Instance().Reset();
    char pattern[] = "/tmp/eng_draw_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    eng::FileUtils::Instance().SetPackageRoot(m_dir);
    eng::FileUtils::Instance().SetReadFilter(nullptr);
    eng::FileUtils::Instance().SetSearchPaths({});
    PurgeCaches();
    // Objects that live for the whole process once made.
    eng::SpriteFrameCache::Instance().GetPlaceholderFrame();
    eng::ParticleSystem::CreateWithTotalParticles(1)->GetTexture();
    eng::AutoreleasePool::Instance().Drain();
    m_liveBefore = eng::Ref::LiveCount();
  }

  void TearDown() override {
    PurgeCaches();
    eng::Director::Instance().Reset();
    eng::AutoreleasePool::Instance().Drain();
    EXPECT_EQ(eng::Ref::LiveCount(), m_liveBefore) << "engine objects outlived the test";
    eng::FileUtils::Instance().SetReadFilter(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

  // A package file; folders are made as needed.
  void WriteFile(const std::string& relative, const std::string& text) {
    WriteBytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }
  void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) {
    std::filesystem::path path = std::filesystem::path(m_dir) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
  }
  void WritePng(const std::string& relative, const eng::Image& image) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(eng::EncodePng(image, png));
    WriteBytes(relative, png);
  }
  const std::string& Dir() const { return m_dir; }

 private:
  std::string m_dir;
  int64_t m_liveBefore = 0;
};

// A sprite sheet plist in the format the packer writes.
struct SheetFrame {
  std::string name;
  std::string frame;   // "{{x,y},{w,h}}"
  std::string offset;  // "{x,y}"
  bool rotated = false;
  std::string sourceSize;  // "{w,h}"
};

inline std::string SheetPlist(const std::vector<SheetFrame>& frames, const std::string& texture) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  for (const SheetFrame& f : frames) {
    xml += "    <key>" + f.name + "</key>\n    <dict>\n";
    xml += "      <key>frame</key><string>" + f.frame + "</string>\n";
    xml += "      <key>offset</key><string>" + f.offset + "</string>\n";
    xml += std::string("      <key>rotated</key>") + (f.rotated ? "<true/>" : "<false/>") + "\n";
    xml += "      <key>sourceColorRect</key><string>{{0,0},{0,0}}</string>\n";
    xml += "      <key>sourceSize</key><string>" + f.sourceSize + "</string>\n";
    xml += "    </dict>\n";
  }
  xml += "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n";
  xml += "    <key>realTextureFileName</key><string>" + texture + "</string>\n";
  xml += "    <key>textureFileName</key><string>" + texture + "</string>\n";
  xml += "  </dict>\n</dict>\n</plist>\n";
  return xml;
}

}  // namespace draw_test
