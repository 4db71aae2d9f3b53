// The shipped tables and layouts, read through the game's own loaders from
// the plain sources under content/.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "data/data_manager.h"
#include "data/game_types.h"
#include "formats/package_scramble.h"
#include "platform/test_support.h"

namespace {

namespace fs = std::filesystem;

// Builds a small package folder whose Rez/cfg and Rez/data are links to the source folders, then
// loads the four tables, so each test starts with them read. Both members exist before the
// constructor body runs, which lets the links be made in the file scope's folder before the first
// load.
class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    // The parent folder has to exist first, because creating a link does not create the folders
    // above it.
    fs::create_directories(files.dir().File("package/Rez"));
    fs::create_directory_symlink(fs::path(POCKET_SOURCE_DIR) / "content/cfg",
                                 files.dir().File("package/Rez/cfg"));
    fs::create_directory_symlink(fs::path(POCKET_SOURCE_DIR) / "content/levels",
                                 files.dir().File("package/Rez/data"));
    // ASSERT macros cannot be used in a constructor, so a failed load is reported here and the
    // test body still runs.
    EXPECT_EQ(data->LoadConfigData(), 1);
    EXPECT_EQ(data->LoadCueData(), 1);
    EXPECT_EQ(data->LoadUpgradeData(), 1);
    EXPECT_EQ(data->LoadLevelCfgData(), 1);
  }

  test::FileScope files;
  std::unique_ptr<CDataManager> data = std::make_unique<CDataManager>();
};

TEST_F(ContentTest, Configuration) {
  const _stGameConfig& c = data->GetConfig();
  EXPECT_FLOAT_EQ(c.foulPenalty, 20.f);
  EXPECT_GT(c.aimScale, 0.f);
  EXPECT_GT(c.aimBase, 0.f);
  EXPECT_GT(c.basePower, 0.f);
  EXPECT_GE(c.maxPower, c.basePower);
  // An amount below 100 counts as lives and one from 100 up as coins, so a coin reward has to be
  // at least 100 to be classed rightly.
  int lifeDays = 0, coinDays = 0;
  for (uint32_t reward : c.dayReward) {
    EXPECT_GT(reward, 0u);
    (reward < 100 ? lifeDays : coinDays) += 1;
  }
  EXPECT_GT(lifeDays, 0) << "the daily rewards mix lives and coins";
  EXPECT_GT(coinDays, 0);
  // The calendar's day pictures show a life on days 1, 3 and 6 and coins on
  // the others; the amounts must say the same.
  const bool livesDay[7] = {true, false, true, false, false, true, false};
  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(c.dayReward[d] < 100, livesDay[d]) << "day " << d + 1 << " pays " << c.dayReward[d];
  }
}

// Distance a ball struck with `impulse` rolls on this table, in table
// lengths, bouncing off the short rails: the world's damping rule stepped as
// the physics engine steps it (v /= 1 + h d), restitution 0.8 at the rails.
double TableCrossings(double impulse) {
  // Lengths are pixels divided by 32. Mass is density times the ball's area, about 12.3 here, and
  // the impulse divided by it gives the starting speed.
  const double radius = 11.0 / 32, mass = 33.152538 * M_PI * radius * radius;
  // The centre stays one radius away from either rail, so a crossing is a full diameter shorter
  // than the table: 26.25 - 0.6875 = 25.5625.
  const double length = 840.0 / 32 - 2 * radius, h = 1.0 / 60;
  double v = impulse / mass, x = 0;
  int crossings = 0;
  // Below 0.15 the ball counts as stopped. Damping alone would shrink the speed without ever
  // bringing it to zero.
  while (v >= 0.15) {
    // Slow balls are damped harder: the factor is 0.5 from speed 15 up, 0.75 just below 15, and
    // close to 1 near rest.
    double d = v >= 15 ? 0.5 : ((30 - v) / 30) * 0.5 + 0.5;
    // The speed is damped before the move, so each step travels at the reduced speed. Swapping the
    // two lines would lengthen the roll.
    v /= 1 + h * d;
    x += v * h;
    if (x >= length) {
      // Subtracting the length instead of resetting to zero keeps the overshoot as progress on the
      // next crossing. One subtraction is enough while a step is shorter than the table, which
      // holds for speeds up to about 1530.
      x -= length;
      ++crossings;
      v *= 0.8;
    }
  }
  // Whole crossings plus the part of the current one: two crossings and 12.78125 more give 2.5.
  return crossings + x / length;
}

TEST_F(ContentTest, AFullShotCrossesTheTableAboutThreeTimes) {
  const _stGameConfig& c = data->GetConfig();
  double full = TableCrossings(c.maxPower);
  EXPECT_GT(full, 2.5);
  EXPECT_LT(full, 3.5);
  const _stCueData* starter = data->GetCueData(1);
  ASSERT_NE(starter, nullptr);
  // The cue's power is added to the base power and capped at maxPower, so the first shot can at
  // best equal the full one. The check below requires it to fall short, leaving room for upgrades.
  double first = TableCrossings(std::min(c.basePower + starter->attr[CAT_POWER], c.maxPower));
  EXPECT_GT(first, 1.5) << "the starting cue still crosses the table and back";
  EXPECT_LT(first, full) << "power upgrades have room to help";
}

// GetCueData takes an id counted from 1 and GetCueDataByIdx a position counted from 0; the id
// check in the loop ties the two together.
TEST_F(ContentTest, FifteenCues) {
  ASSERT_EQ(data->GetCueAmount(), 15u);
  const _stUserData& u = data->GetUserData();
  const _stCueData* first = data->GetCueData(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(u.currentCue, first->id);
  EXPECT_TRUE(data->IsCueOwned(1));
  EXPECT_EQ(first->price, 0u);
  uint32_t lastPrice = 0, lastChapter = 0;
  for (uint32_t i = 0; i < 15; ++i) {
    const _stCueData* cue = data->GetCueDataByIdx(i);
    SCOPED_TRACE("cue " + std::to_string(i + 1));
    ASSERT_EQ(cue->id, i + 1);
    EXPECT_LT(cue->unlockChapter, 30u);
    if (i > 0) {
      EXPECT_GT(cue->price, lastPrice) << "prices rise";
      EXPECT_EQ(cue->alwaysOwned, 0u);
    }
    lastPrice = cue->price;
    // Cues 13 and 15 leave lastChapter untouched, so cue 14 is compared with cue 12. Their prices
    // still take part in the rising order.
    if (cue->id == 13 || cue->id == 15) {
      EXPECT_EQ(cue->unlockChapter, 0u) << "the special offers are open from the start";
    } else {
      EXPECT_GE(cue->unlockChapter, lastChapter) << "unlock chapters rise";
      lastChapter = cue->unlockChapter;
    }
    for (int a = 0; a < CAT_COUNT; ++a) {
      if (i > 0) {
        // Compared with the first cue, not the one before, so a dearer cue may be weaker in one
        // attribute than a cheaper one.
        EXPECT_GE(cue->attr[a], data->GetCueDataByIdx(0)->attr[a]);
      }
    }
  }
}

TEST_F(ContentTest, AtLeastTenUpgradeLevelsPerAttribute) {
  for (int a = 0; a < CAT_COUNT; ++a) {
    SCOPED_TRACE("attribute " + std::to_string(a));
    uint32_t levels = 0;
    float last = 0.f;
    // All attributes share the same rows. A zero bonus ends the ladder of this attribute while
    // later rows may still serve others, and a null row ends the table.
    while (const _stUpgradeData* row = data->GetUpgradeData(levels + 1)) {
      if (row->bonus[a] == 0.f) break;
      EXPECT_GT(row->bonus[a], last);
      last = row->bonus[a];
      ++levels;
    }
    EXPECT_GE(levels, 10u);
  }
  uint32_t lastPrice = 0;
  // Prices belong to the row, not to an attribute, so they are checked once over the whole table.
  for (uint32_t level = 1; level <= data->GetUpgradeAmount(); ++level) {
    EXPECT_GT(data->GetUpgradeData(level)->price, lastPrice);
    lastPrice = data->GetUpgradeData(level)->price;
  }
}

TEST_F(ContentTest, ThreeHundredLevelRows) {
  ASSERT_EQ(data->GetLevelCfgAmount(), 300u);
  int forced = 0;
  // Level rows are counted from 1, whereas the layout getters in the next test count from 0.
  for (uint32_t level = 1; level <= 300; ++level) {
    const _stLevelCfg* row = data->GetLevelCfg(level);
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_NE(row, nullptr);
    size_t length = std::strlen(row->mission);
    EXPECT_GT(length, 10u);
    EXPECT_LE(length, 63u);
    EXPECT_LE(row->winCoins[0], row->winCoins[1]);
    EXPECT_LE(row->winCoins[1], row->winCoins[2]);
    EXPECT_LE(row->winCoins[2], row->winCoins[3]);
    EXPECT_LE(row->accuracyCoins80, row->accuracyCoins90);
    EXPECT_LE(row->accuracyCoins90, row->accuracyCoins100);
    EXPECT_GT(row->coinItemValue, 0u);
    if (row->forcedCue != 0) {
      ++forced;
      EXPECT_NE(data->GetCueData(row->forcedCue), nullptr);
      EXPECT_NE(std::string(row->mission).find(std::to_string(row->forcedCue)), std::string::npos)
          << "the mission names the loaned cue";
    }
    if (level > 10) {
      // Ten rows back is the same place in the chapter before: level 11 is compared with level 1.
      // The guard keeps the unsigned subtraction from reaching row 0.
      const _stLevelCfg* chapterEarlier = data->GetLevelCfg(level - 10);
      EXPECT_GT(row->winCoins[3], chapterEarlier->winCoins[3]) << "coins rise with the chapters";
    }
  }
  EXPECT_GE(forced, 3);
}

TEST_F(ContentTest, FirstChapterLayouts) {
  // Filled across all ten levels and checked after the loop, since no single level has to show
  // every mode or item.
  std::set<int> modes, pocketItems, deskItems;
  for (uint32_t level = 0; level < 10; ++level) {
    SCOPED_TRACE("level index " + std::to_string(level));
    int mode = data->GetLevelGameMode(level);
    modes.insert(mode);
    EXPECT_GT(data->GetLevelModeLimitData(level), 0u);
    uint32_t count = data->GetLevelBallAmount(level);
    ASSERT_GT(count, 1u);
    int whites = 0, coloured = 0, stars = 0;
    for (uint32_t k = 0; k < 6; ++k) {
      int item = data->GetLevelSlotItem(level, k);
      EXPECT_LE(item, SLOT_ITEM_RANDOM_MONEY);
      pocketItems.insert(item);
      // Stars hidden in pockets and stars lying on the table add to the same count, so either kind
      // satisfies the check at the end of the level.
      if (item == SLOT_ITEM_STAR || item == SLOT_ITEM_RANDOM_STAR) ++stars;
    }
    // Ball centres on the cloth, clear of the pockets and of each other.
    const eng::Vec2 pockets[6] = {{51, 72}, {481, 65}, {909, 72}, {909, 501}, {481, 511}, {51, 501}};
    for (uint32_t i = 0; i < count; ++i) {
      int type = data->GetLevelBallType(level, i);
      eng::Vec2 p = data->GetLevelBallPosition(level, i);
      SCOPED_TRACE("ball " + std::to_string(i));
      EXPECT_GE(type, PHYSICS_BALL_1);
      EXPECT_LE(type, PHYSICS_MONEY);
      if (type == PHYSICS_WHITE_BALL) ++whites;
      // The tests on type rely on the order of the enum: the coloured balls come first, up to
      // PHYSICS_BALL_8, and the items start at PHYSICS_BOMB.
      if (type <= PHYSICS_BALL_8) ++coloured;
      if (type == PHYSICS_STAR) ++stars;
      if (type >= PHYSICS_BOMB) deskItems.insert(type);
      // The two limits allow centres with x between 71 and 889 and y between 95 and 479.
      EXPECT_LT(std::fabs(p.x - 480.f), 409.f);
      EXPECT_LT(std::fabs(p.y - 287.f), 192.f);
      for (const eng::Vec2& pocket : pockets) EXPECT_GT(p.Distance(pocket), 40.f);
      for (uint32_t j = 0; j < i; ++j) {
        // Two balls of radius 11 touch at 22, so 24 leaves a gap of 2. Looking back at earlier
        // balls tests each pair once.
        EXPECT_GE(p.Distance(data->GetLevelBallPosition(level, j)), 24.f) << "with ball " << j;
      }
    }
    EXPECT_EQ(whites, 1);
    EXPECT_GT(coloured, 0);
    EXPECT_GT(stars, 0) << "a level without stars could never be passed";
  }
  EXPECT_EQ(modes, (std::set<int>{0, 1, 2, 3}));
  // Every pocket item but the moving closed and foul pockets, which no
  // level uses: a pocket that closes where it jumps undoes a player's plan
  // and a proof alike (docs/levels.md).
  for (int item = SLOT_ITEM_BLOCK; item <= SLOT_ITEM_RANDOM_MONEY; ++item) {
    if (item == SLOT_ITEM_RANDOM_BLOCK || item == SLOT_ITEM_RANDOM_FOUL) {
      EXPECT_FALSE(pocketItems.count(item)) << "pocket item " << item << " is used";
    } else {
      EXPECT_TRUE(pocketItems.count(item)) << "pocket item " << item << " is used";
    }
  }
  EXPECT_EQ(deskItems, (std::set<int>{PHYSICS_BOMB, PHYSICS_STAR, PHYSICS_LIFE, PHYSICS_MONEY}));
}

// The package the build made from these files: scrambled by the package
// tool, read back through the game's descrambler with the same build key.
TEST(PackageContentTest, TheBuiltPackageReadsBackThroughTheDescrambler) {
  const fs::path package = fs::path(POCKET_BUILD_DIR) / "package";
  ASSERT_TRUE(fs::exists(package / "Rez/cfg/cue.csv")) << "no package in " << package << " (data_tests builds it)";
  test::FileScope files;
  eng::FileUtils::Instance().SetPackageRoot(package.string());
  // Has to come before the first load, since the package's files are stored scrambled and the
  // loaders would otherwise get the scrambled bytes.
  InstallPackageDescrambler();
  CDataManager data;
  EXPECT_EQ(data.LoadCueData(), 1);
  EXPECT_EQ(data.GetCueAmount(), 15u);
  EXPECT_EQ(data.LoadLevelCfgData(), 1);
  EXPECT_EQ(data.GetLevelCfgAmount(), 300u);
  EXPECT_EQ(data.LoadConfigData(), 1);
  EXPECT_FLOAT_EQ(data.GetConfig().foulPenalty, 20.f);
  // No load call for layouts is made in this test; asking for a level by its index is enough, and
  // index 0 belongs to the file numbered 1.
  EXPECT_EQ(data.GetLevelBallAmount(0), 7u) << "data1.xml";
  EXPECT_EQ(data.GetLevelGameMode(8), GAME_MODE_REWARD_TIME) << "data9.xml";
}

}  // namespace
