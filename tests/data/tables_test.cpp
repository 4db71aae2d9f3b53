/*
 * Checks how CSV tables become typed rows in the data manager, and what the lookups answer when a
 * file, a row or a cell is absent. A test that needs a table writes it through the fixture's file
 * scope, calls the matching load and then reads the result through the getters, so the file has to
 * exist before the load. A load returns 1 when it read rows and 0 when the file is missing. The
 * last tests also edit the user data in place, because cue attributes and ownership combine table
 * rows with the player's profile.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "data/data_manager.h"
#include "platform/test_support.h"

namespace {

// GoogleTest builds a new fixture object for each test, so no table or profile edit carries over
// from one test to the next.
class TablesTest : public ::testing::Test {
 protected:
  test::FileScope files;
  // Declared after the file scope, so the manager is destroyed first, while the scope still
  // exists.
  std::unique_ptr<CDataManager> data = std::make_unique<CDataManager>();
};

TEST_F(TablesTest, MissingFilesLeaveEmptyTablesAndZeroValues) {
  EXPECT_EQ(data->LoadConfigData(), 0);
  EXPECT_EQ(data->LoadCueData(), 0);
  EXPECT_EQ(data->LoadUpgradeData(), 0);
  EXPECT_EQ(data->LoadLevelCfgData(), 0);
  EXPECT_EQ(data->GetCueAmount(), 0u);
  EXPECT_EQ(data->GetCueDataByIdx(0), nullptr);
  EXPECT_EQ(data->GetLevelCfg(1), nullptr);
  EXPECT_FLOAT_EQ(data->GetConfig().maxPower, 0.f);
  for (int a = 0; a < CAT_COUNT; ++a) EXPECT_FLOAT_EQ(data->GetCATAttr(a), 0.f) << "attribute " << a;
}

TEST_F(TablesTest, AGapInTheKeysStopsTheLoad) {
  // The keys are 1, 2 and 4. Loading counts up from key 1 and ends at the first key it cannot
  // find, here 3, so two rows remain and the load still reports success.
  files.Package("Rez/cfg/cue.csv",
                "id,power,cue,time,aim,reward,unlock,price,owned\n"
                "1,50,0,0,0,0,0,0,1\n2,60,1,5,5,5,0,500,0\n4,80,1,10,10,15,2,2000,0\n");
  EXPECT_EQ(data->LoadCueData(), 1);
  EXPECT_EQ(data->GetCueAmount(), 2u);
  EXPECT_NE(data->GetCueData(2), nullptr);
  EXPECT_EQ(data->GetCueData(4), nullptr) << "row 4 comes after the missing key 3";
  // The two rows have indexes 0 and 1, so index 2 is the first one past the end.
  EXPECT_EQ(data->GetCueDataByIdx(2), nullptr);
}

TEST_F(TablesTest, RowsAreReadByKeyInAnyOrderAndMissingCellsReadZero) {
  // There is no header line here, the rows are in reverse order, and row 1 stops after its power
  // cell.
  files.Package("Rez/cfg/cue.csv", "2,60,1,5.5,5,5,3,500\n1,50\n");
  ASSERT_EQ(data->LoadCueData(), 1);
  ASSERT_EQ(data->GetCueAmount(), 2u);
  const _stCueData* first = data->GetCueDataByIdx(0);
  EXPECT_EQ(first->id, 1u) << "table order is key order";
  EXPECT_FLOAT_EQ(first->attr[CAT_POWER], 50.f);
  EXPECT_FLOAT_EQ(first->attr[CAT_REWARD], 0.f);
  EXPECT_EQ(first->price, 0u);
  const _stCueData* second = data->GetCueData(2);
  EXPECT_FLOAT_EQ(second->attr[CAT_TIME], 5.5f);
  EXPECT_EQ(second->unlockChapter, 3u);
  EXPECT_EQ(second->price, 500u);
  EXPECT_EQ(second->alwaysOwned, 0u) << "the missing last cell";
}

TEST_F(TablesTest, ConfigRowFillsEveryValue) {
  // The header names 13 columns but the row has 12 cells, so the reward of day 7 is the missing
  // one and reads 0.
  files.Package("Rez/cfg/config.csv",
                "key,aimScale,aimBase,foul,base,max,d1,d2,d3,d4,d5,d6,d7\n"
                "1,1.5,60,20,450,700,99,100,3,500,5,1000\n");
  ASSERT_EQ(data->LoadConfigData(), 1);
  const _stGameConfig& c = data->GetConfig();
  EXPECT_FLOAT_EQ(c.aimScale, 1.5f);
  EXPECT_FLOAT_EQ(c.aimBase, 60.f);
  EXPECT_FLOAT_EQ(c.foulPenalty, 20.f);
  EXPECT_FLOAT_EQ(c.basePower, 450.f);
  EXPECT_FLOAT_EQ(c.maxPower, 700.f);
  const uint32_t expected[7] = {99, 100, 3, 500, 5, 1000, 0};
  for (uint32_t d = 0; d < 7; ++d) {
    EXPECT_EQ(c.dayReward[d], expected[d]) << "day " << d + 1;
    EXPECT_EQ(data->GetDayReward(d), expected[d]);
  }
  EXPECT_EQ(data->GetDayReward(7), 0u) << "an index past day 7 from a damaged profile";
}

TEST_F(TablesTest, LevelRowsWithTextAndByteCells) {
  // The two texts sit on either side of the limit: 63 characters fit, while 70 must lose the last
  // seven.
  const std::string mission63(63, 'x');
  const std::string mission70 = std::string(63, 'y') + "OVERRUN";
  // Row 3 ends in two empty cells, which must read as an empty text and a forced cue of 0.
  files.Package("Rez/cfg/levels.csv",
                "level,c,w0,w1,w2,w3,a80,a90,a100,coin,lin,sq,mission,cue\n"
                "1,300,50,80,110,150,10,20,40,20,5,1.5," + mission63 + ",0\n"
                "2,7,1,2,3,4,5,6,7,8,9,2.25," + mission70 + ",13\n"
                "3,1,1,1,1,1,1,1,1,1,1,1,,\n");
  ASSERT_EQ(data->LoadLevelCfgData(), 1);
  ASSERT_EQ(data->GetLevelCfgAmount(), 3u);
  const _stLevelCfg* one = data->GetLevelCfg(1);
  ASSERT_NE(one, nullptr);
  // 300 does not fit in a byte: 300 - 256 leaves 44.
  EXPECT_EQ(one->unused, static_cast<uint8_t>(300 & 0xFF)) << "atoi stored in a byte";
  EXPECT_EQ(one->winCoins[3], 150u);
  EXPECT_EQ(one->accuracyCoins100, 40u);
  EXPECT_EQ(one->coinItemValue, 20u);
  EXPECT_FLOAT_EQ(one->comboSquare, 1.5f);
  EXPECT_EQ(std::string(one->mission), mission63) << "63 characters are shown whole";
  const _stLevelCfg* two = data->GetLevelCfg(2);
  EXPECT_EQ(std::string(two->mission), std::string(63, 'y')) << "a longer text is cut";
  EXPECT_EQ(two->forcedCue, 13u) << "the cell after a cut text";
  EXPECT_EQ(two->comboLinear, 9u);
  const _stLevelCfg* three = data->GetLevelCfg(3);
  EXPECT_STREQ(three->mission, "");
  EXPECT_EQ(three->forcedCue, 0u);
}

TEST_F(TablesTest, CueAttributeAddsTheUpgradeOfThePlayersLevel) {
  files.Package("Rez/cfg/cue.csv", "1,50,1,2,3,4,0,0,1\n2,60,2,3,40,5,0,500,0\n");
  // After the level, the cells follow the attribute order of the cue table, so the aim bonus is 10
  // at level 1 and 30 at level 2.
  files.Package("Rez/cfg/upgrade.csv", "1,5,1,5,10,10,300\n2,10,2,10,30,20,600\n");
  ASSERT_EQ(data->LoadCueData(), 1);
  ASSERT_EQ(data->LoadUpgradeData(), 1);
  _stUserData& u = data->GetUserData();

  EXPECT_EQ(data->GetUpgradeData(0), nullptr);
  EXPECT_FLOAT_EQ(data->GetCATAttr(CAT_AIM), 3.f) << "never upgraded: the cue's own value";

  u.currentCue = 2;
  u.upgradeLevel[CAT_AIM] = 2;
  u.upgradeLevel[CAT_POWER] = 1;
  // The row of the current level is the whole bonus. Level 2 adds 30, not 10 + 30.
  EXPECT_FLOAT_EQ(data->GetCATAttr(CAT_AIM), 40.f + 30.f);
  EXPECT_FLOAT_EQ(data->GetCATAttr(CAT_POWER), 60.f + 5.f);
  EXPECT_FLOAT_EQ(data->GetCATAttr(CAT_TIME), 3.f);

  u.upgradeLevel[CAT_TIME] = 9;
  EXPECT_FLOAT_EQ(data->GetCATAttr(CAT_TIME), 3.f) << "an upgrade level without a row adds nothing";

  // Upgrade levels are still set at this point, so a zero shows that a bonus is not paid out
  // without a cue row.
  u.currentCue = 7;
  for (int a = 0; a < CAT_COUNT; ++a) {
    EXPECT_FLOAT_EQ(data->GetCATAttr(a), 0.f) << "unknown cue, attribute " << a;
  }
  // A cue with a row again, so the zeros below come from the attribute index, which is one step
  // outside the range at either end.
  u.currentCue = 1;
  EXPECT_FLOAT_EQ(data->GetCATAttr(-1), 0.f);
  EXPECT_FLOAT_EQ(data->GetCATAttr(CAT_COUNT), 0.f);
}

TEST_F(TablesTest, CueOwnership) {
  // Row 1 is not marked as always owned, so cue 1 must come from the new profile. Row 2 is cut
  // short, which leaves its mark at 0 until the profile flag is set.
  files.Package("Rez/cfg/cue.csv", "1,50,0,0,0,0,0,0,0\n2,60\n3,70,0,0,0,0,0,0,1\n");
  ASSERT_EQ(data->LoadCueData(), 1);
  _stUserData& u = data->GetUserData();
  EXPECT_TRUE(data->IsCueOwned(1)) << "new players own cue 1";
  EXPECT_FALSE(data->IsCueOwned(2));
  EXPECT_TRUE(data->IsCueOwned(3)) << "alwaysOwned whatever the profile says";
  u.cueOwned[2] = 1;
  EXPECT_TRUE(data->IsCueOwned(2));
  EXPECT_FALSE(data->IsCueOwned(50)) << "no flag beyond id 49";
  EXPECT_FALSE(data->IsCueOwned(1000000));
}

}  // namespace
