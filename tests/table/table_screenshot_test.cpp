// Pictures of the table screen, drawn headless through the offscreen
// renderer, for people to look at:
// ${POCKET_BUILD_DIR}/screenshots/table_<moment>_<W>x<H>.png. The check here
// is that every picture the table asks for is in the sheets.

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/backends/sdl/offscreen_host.h"
#include "engine/core/director.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "table_fixture.h"

namespace table_test {
namespace {

class TableScreenshots : public TableTest, public ::testing::WithParamInterface<eng::Size> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(TestPackageDir() + "/Rez/ui/Tex002.plist")) {
      FAIL() << "the package has no art: build the package target first";
    }
    const eng::Size size = GetParam();
    host = eng::OffscreenHost::Create(size, eng::OffscreenHost::Mode::Software);
    if (!host) GTEST_SKIP() << "no offscreen renderer";
    eng::SpriteFrameCache::Instance().ResetMissCount();
    Launch(size);
    dir = std::string(POCKET_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    game.reset();
    host.reset();
  }

  void Shoot(const std::string& moment) {
    eng::Renderer& renderer = host->GetRenderer();
    renderer.BeginFrame();
    eng::Director::Instance().DrawScene(renderer);
    renderer.EndFrame();
    const eng::Size size = GetParam();
    const std::string path = dir + "/table_" + moment + "_" + std::to_string(static_cast<int>(size.width)) + "x" +
                             std::to_string(static_cast<int>(size.height)) + ".png";
    EXPECT_TRUE(host->SavePng(path)) << path;
  }

  std::unique_ptr<eng::OffscreenHost> host;
  std::string dir;
};

TEST_P(TableScreenshots, LevelOneAtTheStartAndAfterTheBreak) {
  Start(0);
  Frames(2);
  Shoot("start");

  // A shot at the first ball, a foul into a pocket, items on the pockets
  // and a floating message, half a second later.
  T().SetPoolItem(0, SLOT_ITEM_RANDOM_STAR);
  T().SetPoolItem(3, SLOT_ITEM_BLOCK);
  T().SetPoolItem(5, SLOT_ITEM_FOUL);
  const eng::Vec2 white = PixelPosition(T().m_pWhiteBall);
  Strike(Math_getNormal(T().m_vAimTarget, white) * 900.f);
  Frames(20);
  Drop(Find(PHYSICS_BALL_3), 4);
  Frames(40);
  Shoot("shot");

  // A win with two stars, once the reveal has run, and then the pause panel
  // over the next level.
  Frames(6 * 60);
  T().m_nStarCount = 2;
  T().GameOver(true);
  Frames(6 * 60);
  Shoot("result");
  Start(1);
  Frames(2);
  T().CallbackPauseGame(nullptr);
  Frames(30);
  Shoot("pause");

  // Every frame of the table's pictures is in the sheets.
  std::set<std::string> missed(eng::SpriteFrameCache::Instance().GetMissedNames().begin(),
                               eng::SpriteFrameCache::Instance().GetMissedNames().end());
  std::string names;
  for (const std::string& name : missed) names += name + " ";
  EXPECT_TRUE(missed.empty()) << "frames missing from the sheets: " << names;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TableScreenshots,
                         ::testing::Values(eng::Size(960.f, 640.f), eng::Size(1280.f, 720.f)),
                         [](const ::testing::TestParamInfo<eng::Size>& info) {
                           return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                  std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace table_test
