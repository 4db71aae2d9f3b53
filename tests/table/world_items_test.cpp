// Pocket items: where moving items go after a shot, what the pictures and
// the pockets' solidity do, and what a target ball collects in each pocket.

#include <cstdlib>
#include <set>

#include "table_fixture.h"

namespace table_test {
namespace {

// Holds one rule: a pocket's item, its picture and its solidity change together. The check reads
// the table's own item array, so it proves that the three agree, not that the right item is there;
// its callers assert that themselves.
class PocketItemTest : public TableTest {
 protected:
  void SetItems(const _eSlotItem (&items)[6]) {
    for (uint32_t p = 0; p < 6; ++p) T().SetPoolItem(p, items[p]);
  }

  // Exactly the picture of the pocket's item shows, and only blocks are solid.
  void CheckPocketsFollowTheirItems(const char* context) {
    for (uint32_t p = 0; p < 6; ++p) {
      const _eSlotItem item = T().m_eSlotItems[p];
      for (int v = 1; v < kSlotItemCount; ++v) {
        ASSERT_NE(T().m_pSlotItemImages[p][v], nullptr);
        EXPECT_EQ(T().m_pSlotItemImages[p][v]->IsVisible(), v == item)
            << context << ": pocket " << p << " picture of item " << v;
      }
      // The first six bodies are the pockets, in pocket order. A sensor fixture reports a ball
      // without pushing it, while a blocked pocket must be solid so that balls bounce off.
      EXPECT_EQ(T().m_vBodySprites[p]->m_pBody->GetFixtureList()->IsSensor(), !IsBlockSlotItem(item))
          << context << ": pocket " << p;
    }
  }
};

TEST_F(PocketItemTest, PicturesAreBuiltForEveryPocketAndItem) {
  for (uint32_t p = 0; p < 6; ++p) {
    EXPECT_EQ(T().m_pSlotItemImages[p][0], nullptr);
    for (int v = 1; v < kSlotItemCount; ++v) {
      eng::Sprite* picture = T().m_pSlotItemImages[p][v];
      ASSERT_NE(picture, nullptr);
      char frame[32];
      // Values 1 to 5 are the fixed items and the moving ones follow in the same order, so both
      // share a frame: value 7 gives 7 - 5 = 2, the same frame 002 as value 2.
      std::snprintf(frame, sizeof frame, "Game_Img_Slot_%03d.png", v <= 5 ? v : v - 5);
      EXPECT_EQ(picture->GetSpriteFrameName(), frame);
      EXPECT_EQ(picture->GetPosition(), PocketCentre(static_cast<int>(p)));
      EXPECT_EQ(picture->GetLocalZOrder(), 1000);
      EXPECT_EQ(picture->GetChildrenCount(), v >= SLOT_ITEM_RANDOM_FOUL ? 1u : 0u) << "the moving mark";
      EXPECT_EQ(picture->GetNumberOfRunningActions(), IsBlockSlotItem(v) ? 0u : 1u) << "pulsing, item " << v;
    }
  }
}

TEST_F(PocketItemTest, MovingItemsNeverShareAPocketAndFixedOnesStay) {
  const _eSlotItem layout[6] = {SLOT_ITEM_NONE, SLOT_ITEM_RANDOM_BLOCK, SLOT_ITEM_STAR,
                                SLOT_ITEM_NONE, SLOT_ITEM_RANDOM_STAR, SLOT_ITEM_NONE};
  std::set<uint32_t> blockPlaces;
  std::set<uint32_t> starPlaces;
  for (long seed = 0; seed < 300; ++seed) {
    // Laid out afresh for each seed, else a pass would start from where the last one left the
    // items.
    SetItems(layout);
    srand48(seed);
    T().UpdatePoolItem();
    const std::string context = "seed " + std::to_string(seed);
    EXPECT_EQ(T().m_eSlotItems[2], SLOT_ITEM_STAR) << context;
    int blocks = 0;
    int stars = 0;
    for (uint32_t p = 0; p < 6; ++p) {
      if (p == 2) continue;
      const _eSlotItem item = T().m_eSlotItems[p];
      if (item == SLOT_ITEM_RANDOM_BLOCK) {
        ++blocks;
        blockPlaces.insert(p);
      } else if (item == SLOT_ITEM_RANDOM_STAR) {
        ++stars;
        starPlaces.insert(p);
      } else {
        // An item that moves must clear the pocket it left. A copy left behind would make a count
        // below two, and two items landing in one pocket would make a count zero.
        EXPECT_EQ(item, SLOT_ITEM_NONE) << context << ", pocket " << p;
      }
    }
    EXPECT_EQ(blocks, 1) << context;
    EXPECT_EQ(stars, 1) << context;
    CheckPocketsFollowTheirItems(context.c_str());
  }
  // The pockets the items start in, 1 and 4, count as free too, so an item may stay where it was;
  // pocket 2 is out because its fixed star holds it.
  EXPECT_EQ(blockPlaces, (std::set<uint32_t>{0, 1, 3, 4, 5})) << "every free pocket is used";
  EXPECT_EQ(starPlaces, (std::set<uint32_t>{0, 1, 3, 4, 5}));
}

// With fixed items in all six pockets there is nothing to move and no free place, and the update
// must still leave the layout whole.
TEST_F(PocketItemTest, FixedItemsNeverMove) {
  const _eSlotItem layout[6] = {SLOT_ITEM_BLOCK, SLOT_ITEM_FOUL, SLOT_ITEM_STAR,
                                SLOT_ITEM_LIFE, SLOT_ITEM_MONEY, SLOT_ITEM_BLOCK};
  SetItems(layout);
  srand48(7);
  T().UpdatePoolItem();
  for (uint32_t p = 0; p < 6; ++p) EXPECT_EQ(T().m_eSlotItems[p], layout[p]) << "pocket " << p;
  CheckPocketsFollowTheirItems("fixed items");
}

// One target ball dropped into pocket 1 holding each item.
TEST_F(PocketItemTest, TargetBallCollectsThePocketsItem) {
  struct Case {
    _eSlotItem item;
    bool foul;
    uint32_t stars, lives, coins;
    // What the pocket holds afterwards: a collected fixed item is used up, a moving one stays for
    // the next ball, and a foul item stays in either form.
    _eSlotItem after;
    size_t eats;
  } cases[] = {
      {SLOT_ITEM_NONE, false, 0, 0, 0, SLOT_ITEM_NONE, 0},
      {SLOT_ITEM_FOUL, true, 0, 0, 0, SLOT_ITEM_FOUL, 0},
      {SLOT_ITEM_RANDOM_FOUL, true, 0, 0, 0, SLOT_ITEM_RANDOM_FOUL, 0},
      {SLOT_ITEM_STAR, false, 1, 0, 0, SLOT_ITEM_NONE, 1},
      {SLOT_ITEM_RANDOM_STAR, false, 1, 0, 0, SLOT_ITEM_RANDOM_STAR, 1},
      {SLOT_ITEM_LIFE, false, 0, 1, 0, SLOT_ITEM_NONE, 2},
      {SLOT_ITEM_RANDOM_LIFE, false, 0, 1, 0, SLOT_ITEM_RANDOM_LIFE, 2},
      {SLOT_ITEM_MONEY, false, 0, 0, 1, SLOT_ITEM_NONE, 1},
      {SLOT_ITEM_RANDOM_MONEY, false, 0, 0, 1, SLOT_ITEM_RANDOM_MONEY, 1},
  };
  for (const Case& c : cases) {
    Start(0);
    // Ball 1 is queued first and so is the target. Ball 2 stays on the cloth, so the drop does not
    // clear the table.
    Place({{PHYSICS_WHITE_BALL, 300, 200}, {PHYSICS_BALL_1, 500, 300}, {PHYSICS_BALL_2, 600, 300}});
    for (uint32_t p = 0; p < 6; ++p) T().SetPoolItem(p, p == 1 ? c.item : SLOT_ITEM_NONE);
    SlowStrike();
    Audio().ClearCalls();
    Drop(Find(PHYSICS_BALL_1), 1);
    Frames(1);
    const std::string name = "item " + std::to_string(c.item);
    EXPECT_EQ(T().m_bFoul, c.foul) << name;
    EXPECT_EQ(T().m_nPocketCount, c.foul ? 0u : 1u) << name;
    EXPECT_EQ(T().m_nStarCount, c.stars) << name;
    EXPECT_EQ(T().m_nLifeItemCount, c.lives) << name;
    EXPECT_EQ(T().m_nMoneyItemCount, c.coins) << name;
    EXPECT_EQ(T().m_eSlotItems[1], c.after) << name;
    EXPECT_EQ(Played("Rez/media/EatItem.ogg"), c.eats) << name;
    EXPECT_EQ(Text(T().m_pLifeLabel), "x" + std::to_string(c.lives)) << name;
    EXPECT_EQ(Text(T().m_pMoneyLabel), "x" + std::to_string(c.coins * T().m_pLevelCfg->coinItemValue)) << name;
  }
}

TEST_F(PocketItemTest, MovingStarPaysEveryTimeButTheLevelKeepsThree) {
  Start(0);
  Place({{PHYSICS_WHITE_BALL, 300, 200}, {PHYSICS_BALL_1, 500, 300}, {PHYSICS_BALL_1, 560, 300},
         {PHYSICS_BALL_1, 620, 300}, {PHYSICS_BALL_1, 680, 300}});
  for (uint32_t p = 0; p < 6; ++p) T().SetPoolItem(p, p == 1 ? SLOT_ITEM_RANDOM_STAR : SLOT_ITEM_NONE);
  const int32_t coinsBefore = User().coins;
  SlowStrike();
  // The four balls are of one kind, so each is the target in its turn. The frame after a drop lets
  // the table take the ball, so the next Find returns another.
  for (int i = 0; i < 4; ++i) {
    Drop(Find(PHYSICS_BALL_1), 1);
    Frames(1);
  }
  EXPECT_EQ(T().m_nStarCount, 4u);
  ASSERT_TRUE(RunUntilShotEnds());
  EXPECT_FALSE(T().m_bPlaying) << "the table is clear";
  // Four stars were counted but the level stores three, and the reward is entry 3 of winCoins, so
  // the count has to be capped before it picks an entry.
  EXPECT_EQ(Data().GetLevelStar(0), 3);
  EXPECT_EQ(User().coins, coinsBefore + static_cast<int32_t>(T().m_stReward.total));
  EXPECT_EQ(T().m_stReward.levelCoins, T().m_pLevelCfg->winCoins[3]);
}

}  // namespace
}  // namespace table_test
