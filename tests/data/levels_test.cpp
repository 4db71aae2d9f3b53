/*
 * Feeds generated layout files to CDataManager and checks what its level getters make of them.
 * Each test packages XML under the path belonging to a level index, then asks questions. Loading
 * is lazy, so the order of calls matters: asking for the mode, limit or ball amount triggers a
 * read, asking for a slot item does not, and a read counts as finished only once the file gives a
 * ball count. From then on the values are cached until LoadLevelData is called with true. The last
 * test goes the other way, saving a level and reading its keys back from settings.txt.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/data_manager.h"
#include "data/game_types.h"
#include "engine/files/settings.h"
#include "platform/test_support.h"

namespace {

// A layout file for level index `i` from (element suffix, text) pairs.
std::string Layout(unsigned i, const std::vector<std::pair<std::string, std::string>>& elements) {
  // Element names carry the zero-based index: Layout(0, {{"Mode", "1"}}) holds
  // <Level0Mode>1</Level0Mode>. The text goes in unescaped, so callers must not pass markup
  // characters they want kept as text.
  std::string xml = "<?xml version=\"1.0\"?>\n<Layout>\n";
  for (const auto& [suffix, text] : elements) {
    std::string name = "Level" + std::to_string(i) + suffix;
    xml += "  <" + name + ">" + text + "</" + name + ">\n";
  }
  return xml + "</Layout>\n";
}

// The file number is one above the level index: FileFor(2) is "Rez/data/data3.xml", while the
// elements inside still start with Level2.
std::string FileFor(unsigned index) { return "Rez/data/data" + std::to_string(index + 1) + ".xml"; }

// Each test gets its own manager, so no cached level carries over to the next. The file scope is
// declared first and therefore outlives the manager.
class LevelsTest : public ::testing::Test {
 protected:
  test::FileScope files;
  std::unique_ptr<CDataManager> data = std::make_unique<CDataManager>();
};

TEST_F(LevelsTest, LevelIndexZeroReadsData1WithLevel0Elements) {
  files.Package("Rez/data/data1.xml",
                Layout(0, {{"Mode", "1"}, {"LimitData", "90"}, {"Amout", "2"},
                           {"Ball0Type", "8"}, {"Ball0Posx", "260"}, {"Ball0Posy", "287"},
                           {"Ball1Type", "3"}, {"Ball1Posx", "620"}, {"Ball1Posy", "300"},
                           {"Slot0Type", "3"}, {"Slot5Type", "10"}}));
  // Must stay ahead of the other getters. The file does give slot 0 an item, so 0 here shows that
  // nothing was read; the same question succeeds below, after the mode getter has loaded the
  // level.
  EXPECT_EQ(data->GetLevelSlotItem(0, 0), 0) << "slot items are not a reason to load";
  EXPECT_EQ(data->GetLevelGameMode(0), GAME_MODE_TIME_LIMIT);
  EXPECT_EQ(data->GetLevelModeLimitData(0), 90u);
  ASSERT_EQ(data->GetLevelBallAmount(0), 2u);
  EXPECT_EQ(data->GetLevelBallType(0, 0), PHYSICS_WHITE_BALL);
  EXPECT_EQ(data->GetLevelBallPosition(0, 0), eng::Vec2(260.f, 287.f));
  EXPECT_EQ(data->GetLevelBallType(0, 1), PHYSICS_BALL_4);
  EXPECT_EQ(data->GetLevelBallPosition(0, 1), eng::Vec2(620.f, 300.f));
  EXPECT_EQ(data->GetLevelSlotItem(0, 0), SLOT_ITEM_STAR);
  EXPECT_EQ(data->GetLevelSlotItem(0, 1), SLOT_ITEM_NONE) << "a missing slot element reads 0";
  EXPECT_EQ(data->GetLevelSlotItem(0, 5), SLOT_ITEM_RANDOM_MONEY);
  EXPECT_EQ(data->GetLevelSlotItem(0, 6), 0) << "there are six pockets";
  // With two balls the valid indices are 0 and 1, so index 2 must give the neutral answers rather
  // than read beyond the list.
  EXPECT_EQ(data->GetLevelBallType(0, 2), 0) << "past the last ball";
  EXPECT_EQ(data->GetLevelBallPosition(0, 2), eng::Vec2());
}

// A limit of 0 is replaced by a default chosen by mode: 180 for the two time modes, 3 for the two
// cue modes. The replacement happens only when the element exists: an empty one reads as 0 and
// becomes 3, an absent one leaves 0.
TEST_F(LevelsTest, LimitDefaultsPerMode) {
  struct Case {
    const char* name;
    int mode;
    std::optional<std::string> limit;  // nothing: no element
    uint32_t expected;
  } cases[] = {
      {"time mode, limit 0", GAME_MODE_TIME_LIMIT, "0", 180},
      {"reward time, limit 0", GAME_MODE_REWARD_TIME, "0", 180},
      {"reward cue, limit 0", GAME_MODE_REWARD_CUE, "0", 3},
      {"cue mode, limit 0", GAME_MODE_CUE_LIMIT, "0", 3},
      {"cue mode, limit 25", GAME_MODE_CUE_LIMIT, "25", 25},
      {"unknown mode keeps 0", 7, "0", 0},
      {"no limit element", GAME_MODE_TIME_LIMIT, std::nullopt, 0},
      {"element without text", GAME_MODE_CUE_LIMIT, "", 3},
  };
  // Every case takes a fresh level, 10 to 17, because a loaded level is cached and would answer
  // with the previous case's values.
  unsigned level = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> elements = {
        {"Mode", std::to_string(c.mode)}, {"Amout", "1"}, {"Ball0Type", "8"}};
    // Tests whether a limit was given, not its content, so the empty string still produces an
    // element.
    if (c.limit) elements.push_back({"LimitData", *c.limit});
    files.Package(FileFor(level), Layout(level, elements));
    EXPECT_EQ(data->GetLevelModeLimitData(level), c.expected);
    EXPECT_EQ(data->GetLevelGameMode(level), c.mode);
    ++level;
  }
}

// A gap costs only the missing field: ball 1 keeps its y of 250, and ball 2 still counts towards
// the three balls.
TEST_F(LevelsTest, MissingBallElementsReadZero) {
  files.Package(FileFor(4), Layout(4, {{"Mode", "0"}, {"Amout", "3"},
                                       {"Ball0Type", "8"}, {"Ball0Posx", "100"}, {"Ball0Posy", "200"},
                                       {"Ball1Type", "2"}, {"Ball1Posy", "250"},
                                       {"Ball2Posx", "700"}, {"Ball2Posy", "300"}}));
  ASSERT_EQ(data->GetLevelBallAmount(4), 3u);
  EXPECT_EQ(data->GetLevelBallPosition(4, 1), eng::Vec2(0.f, 250.f)) << "ball 1 without Posx";
  EXPECT_EQ(data->GetLevelBallType(4, 2), 0) << "ball 2 without a type";
  EXPECT_EQ(data->GetLevelModeLimitData(4), 0u) << "no limit element: no default either";
}

TEST_F(LevelsTest, AFileWithoutBallsIsReadAgainAtTheNextQuestion) {
  // No Amout element, so mode and limit are taken over but the level does not count as loaded.
  files.Package(FileFor(2), Layout(2, {{"Mode", "1"}, {"LimitData", "60"}, {"Slot0Type", "4"}}));
  EXPECT_EQ(data->GetLevelGameMode(2), 1);
  EXPECT_EQ(data->GetLevelModeLimitData(2), 60u);
  EXPECT_EQ(data->GetLevelBallAmount(2), 0u);
  EXPECT_EQ(data->GetLevelSlotItem(2, 0), 0) << "without a ball count the pockets stay untouched";

  // Adding the ball count completes the load. This file has no LimitData, so the 60 from the first
  // read must survive: values are overwritten one by one, not cleared first.
  files.Package(FileFor(2), Layout(2, {{"Mode", "3"}, {"Amout", "1"}, {"Ball0Type", "8"},
                                       {"Slot0Type", "4"}}));
  EXPECT_EQ(data->GetLevelGameMode(2), 3) << "read again";
  EXPECT_EQ(data->GetLevelModeLimitData(2), 60u) << "an absent limit keeps the earlier value";
  EXPECT_EQ(data->GetLevelSlotItem(2, 0), SLOT_ITEM_LIFE);

  // Loaded now: later changes to the file are not seen unless reloaded.
  files.Package(FileFor(2), Layout(2, {{"Mode", "0"}, {"Amout", "2"}}));
  EXPECT_EQ(data->GetLevelGameMode(2), 3);
  EXPECT_EQ(data->GetLevelBallAmount(2), 1u);
  // The true argument forces a read although the level is already loaded; without it the cached
  // mode 3 and single ball would stay.
  data->LoadLevelData(2, true);
  EXPECT_EQ(data->GetLevelGameMode(2), 0);
  EXPECT_EQ(data->GetLevelBallAmount(2), 2u);
}

TEST_F(LevelsTest, MissingOrBrokenFilesLeaveTheLevelUnloaded) {
  EXPECT_EQ(data->GetLevelGameMode(5), 0);
  EXPECT_EQ(data->GetLevelBallAmount(5), 0u);
  // The mode element is complete but Layout is never closed, so a value of 2 would mean that part
  // of a rejected file got through.
  files.Package(FileFor(6), "<Layout><Level6Mode>2</Level6Mode>");
  EXPECT_EQ(data->GetLevelGameMode(6), 0) << "bad XML";
  files.Package(FileFor(7), "<?xml version=\"1.0\"?>\n<!-- nothing -->\n");
  EXPECT_EQ(data->GetLevelGameMode(7), 0) << "no root element";
  // A real layout buried under 50,000 levels of elements: a bad file, not
  // a crash (the parser would run out of stack).
  std::string deep;
  for (int i = 0; i < 50000; ++i) deep += "<a>";
  files.Package(FileFor(8), deep + Layout(8, {{"Mode", "2"}, {"Amout", "1"}, {"Ball0Type", "8"}}));
  EXPECT_EQ(data->GetLevelGameMode(8), 0) << "nested too deep";
  EXPECT_EQ(data->GetLevelBallAmount(8), 0u) << "nested too deep";
}

// Index 999 is the last valid one and uses data1000.xml. Level 1000 gets a well-formed file too,
// so its zeros come from the index limit and not from a missing file.
TEST_F(LevelsTest, Indices999And1000) {
  files.Package("Rez/data/data1000.xml", Layout(999, {{"Mode", "2"}, {"Amout", "1"},
                                                      {"Ball0Type", "8"}, {"Ball0Posx", "5"}}));
  files.Package("Rez/data/data1001.xml", Layout(1000, {{"Mode", "2"}, {"Amout", "1"},
                                                       {"Ball0Type", "8"}, {"Ball0Posx", "5"}}));
  EXPECT_EQ(data->GetLevelGameMode(999), 2);
  EXPECT_EQ(data->GetLevelBallPosition(999, 0), eng::Vec2(5.f, 0.f));
  EXPECT_EQ(data->GetLevelGameMode(1000), 0) << "no level 1000, even with a file for it";
  EXPECT_EQ(data->GetLevelModeLimitData(1000), 0u);
  EXPECT_EQ(data->GetLevelBallAmount(1000), 0u);
  EXPECT_EQ(data->GetLevelBallType(1000, 0), 0);
  EXPECT_EQ(data->GetLevelBallPosition(1000, 0), eng::Vec2());
  EXPECT_EQ(data->GetLevelSlotItem(1000, 0), 0);
  // A forced load must respect the index limit as well.
  data->LoadLevelData(1000, true);
  EXPECT_EQ(data->GetLevelGameMode(1000), 0);
}

TEST_F(LevelsTest, AnOversizedBallCountIsCut) {
  // Two billion still fits a signed 32-bit integer, so the result of 1024 comes from a cap and not
  // from number overflow. The -4 below must become 0 instead of wrapping to a huge unsigned count.
  files.Package(FileFor(8), Layout(8, {{"Mode", "0"}, {"Amout", "2000000000"}}));
  EXPECT_EQ(data->GetLevelBallAmount(8), 1024u);
  files.Package(FileFor(9), Layout(9, {{"Mode", "0"}, {"Amout", "-4"}}));
  EXPECT_EQ(data->GetLevelBallAmount(9), 0u);
}

TEST_F(LevelsTest, EditorStoresTheLayoutKeysInTheSettings) {
  data->SaveLevelGameMode(3, GAME_MODE_REWARD_TIME);
  data->SaveLevelModeLimitData(3, 95);
  data->SaveLevelBallAmount(3, 2);
  data->SaveLevelBall(3, 1, PHYSICS_STAR, eng::Vec2(412.5f, 200.f));
  data->SaveLevelSlotItem(3, 4, SLOT_ITEM_RANDOM_FOUL);

  // Flushed at once: a fresh store on the same file sees every key.
  eng::Settings reread(files.WritablePath("settings.txt"));
  // The default of -1 differs from every value saved above, so a missing key cannot pass as a
  // stored one.
  EXPECT_EQ(reread.GetInt("Level3Mode", -1), 3);
  EXPECT_EQ(reread.GetInt("Level3LimitData", -1), 95);
  EXPECT_EQ(reread.GetInt("Level3Amout", -1), 2);
  EXPECT_EQ(reread.GetInt("Level3Ball1Type", -1), PHYSICS_STAR);
  EXPECT_FLOAT_EQ(reread.GetFloat("Level3Ball1Posx", -1.f), 412.5f);
  EXPECT_FLOAT_EQ(reread.GetFloat("Level3Ball1Posy", -1.f), 200.f);
  EXPECT_EQ(reread.GetInt("Level3Slot4Type", -1), SLOT_ITEM_RANDOM_FOUL);
}

}  // namespace
