// The cue and upgrade screen: the list order, locks by chapter, buying cues
// and upgrades with coins, the maximum of an attribute and the aim scale.

#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "data/data_manager.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "engine/ui/scroll_view.h"
#include "gui/gui_upgrade_layer.h"
#include "gui/menu_anim_item.h"
#include "screens_fixture.h"

namespace {

using screens::kSecond;

// Pads the id to three digits, so cue 7 gives "Game_Img_Gun007.png". The longest name, for a
// ten-digit id, has 26 characters and fits the 32-byte buffer with its terminator.
std::string GunFrame(uint32_t id) {
  char frame[32];
  std::snprintf(frame, sizeof frame, "Game_Img_Gun%03u.png", id);
  return frame;
}

// Drives the real screen by taps and reads the result from three places: the widgets of the layer,
// the live profile and the saved profile. Row numbers belong to the current order of the list, so
// tests look a cue up by its picture instead of keeping its row.
class UpgradeScreen : public screens::ScreensTest {
 protected:
  CGuiUpgradeLayer& Upgrade() { return *Gui().GetUpgradeLayer(); }
  CDataManager& Data() { return game.Data(); }

  // Stage select, then the title bar's upgrade button.
  void OpenUpgrade() {
    // Tests that need certain coins, owned cues or levels put them into the profile before this
    // call, so that the layer already sees them when it fills its labels.
    OpenStageSelect();
    TapButton("Level_Btn_Upgrade.png");
    Settle();
  }

  // The row showing the cue with this id; -1 when none does.
  int RowOf(uint32_t id) {
    // Hidden rows are skipped, since the picture in a row that is not on show proves nothing. The
    // result is used as an index, so -1 has to be ruled out first where the cue may be absent.
    for (int row = 0; row < CGuiUpgradeLayer::kCueRows; ++row) {
      if (Upgrade().GetRow(row)->IsVisible() && Upgrade().GetCuePicture(row)->GetDescription() == GunFrame(id)) {
        return row;
      }
    }
    return -1;
  }

  // Scrolls the list so that the row is in the middle of the viewport.
  void ScrollTo(int row) {
    eng::ScrollView* view = Upgrade().GetScrollView();
    float rowY = Upgrade().GetRow(row)->GetPosition().y;
    // The row appears at its own y plus the offset. In a viewport 400 high, a row at y 150 gets
    // the offset 50 and lands at 200, the middle.
    view->SetContentOffset({0, view->GetViewSize().height / 2 - rowY});
    Step();
  }

  // Returns the first match in table order, passes over null entries and gives null when nothing
  // matches, which callers assert against before using the cue.
  const _stCueData* FindCue(const std::function<bool(const _stCueData&)>& wanted) {
    for (uint32_t i = 0; i < Data().GetCueAmount(); ++i) {
      const _stCueData* cue = Data().GetCueDataByIdx(i);
      if (cue && wanted(*cue)) return cue;
    }
    return nullptr;
  }

  void PassLevels(int count) {
    // Gives one star to each of the levels 0 to count - 1; a count of 0 changes nothing. Levels
    // passed earlier stay passed, so repeated calls within a test need rising counts.
    for (int level = 0; level < count; ++level) Data().SaveLevelStar(level, 1);
  }
};

TEST_F(UpgradeScreen, OwnedCuesHeadTheListInTablePositionOrder) {
  // The loops below read table positions 0 to 14 without a null check, so a shorter table has to
  // stop the test here.
  ASSERT_GE(Data().GetCueAmount(), 15u);
  const uint32_t thirdId = Data().GetCueDataByIdx(2)->id;
  User().cueOwned[thirdId] = 1;
  OpenUpgrade();

  // Splitting in one pass keeps the table order inside both groups. If A and C are owned in a
  // table A, B, C, D, the expected list is A, C, B, D.
  std::vector<uint32_t> owned, others;
  for (uint32_t i = 0; i < 15; ++i) {
    const _stCueData* cue = Data().GetCueDataByIdx(i);
    (Data().IsCueOwned(cue->id) ? owned : others).push_back(cue->id);
  }
  // One is the cue in use and the other the cue granted above; with fewer the order among owned
  // cues would not be tested.
  ASSERT_GE(owned.size(), 2u);
  std::vector<uint32_t> expected = owned;
  expected.insert(expected.end(), others.begin(), others.end());
  for (size_t k = 0; k < expected.size(); ++k) {
    int row = 14 - static_cast<int>(k);  // from the top of the list down
    EXPECT_EQ(Upgrade().GetCuePicture(row)->GetDescription(), GunFrame(expected[k])) << "row " << row;
  }

  // The cue in use shows its badge; another owned cue offers Use.
  int inUse = RowOf(User().currentCue);
  // Row 14 is the top, so this also says that the cue in use is the first owned one in table
  // order.
  ASSERT_EQ(inUse, 14);
  EXPECT_TRUE(Upgrade().GetUsingBadge(inUse)->IsVisible());
  EXPECT_FALSE(Upgrade().GetUseButton(inUse)->IsVisible());
  int other = RowOf(thirdId);
  EXPECT_TRUE(Upgrade().GetUseButton(other)->IsVisible());
  EXPECT_FALSE(Upgrade().GetBuyButton(other)->IsVisible());
  EXPECT_FALSE(Upgrade().GetPriceLabel(other)->IsVisible());

  // Choosing a cue changes no ownership and therefore no order, which is why both row numbers
  // still hold after the tap.
  Tap(Upgrade().GetUseButton(other));
  EXPECT_EQ(User().currentCue, thirdId);
  EXPECT_TRUE(Upgrade().GetUsingBadge(other)->IsVisible());
  EXPECT_TRUE(Upgrade().GetUseButton(inUse)->IsVisible());
}

TEST_F(UpgradeScreen, ACueOfChapterThreeStaysLockedUntilLevelTwentyOne) {
  // Chapters count from 0 in the table, so 2 is the third chapter. Cues that are always owned are
  // left out because they show neither a lock nor a buy button.
  const _stCueData* cue = FindCue([](const _stCueData& c) { return c.unlockChapter == 2 && !c.alwaysOwned; });
  ASSERT_NE(cue, nullptr) << "the cue table has a cue for the third chapter";
  struct Case {
    int passed;  // levels 0..passed-1 won: the first unpassed index
    // With ten levels to a chapter, chapter index 2 opens at level index 20. The cases 19 and 20
    // sit on either side of that limit. They must stay in rising order, because passed levels add
    // up from case to case.
    bool buyable;
  } cases[] = {{0, false}, {19, false}, {20, true}, {300, true}};
  OpenStageSelect();
  for (const Case& c : cases) {
    PassLevels(c.passed);
    // Showing the layer again makes it work out the locks from the stars just saved; the row is
    // then looked up afresh.
    Gui().ShowUpgradelayer();
    Step();
    int row = RowOf(cue->id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Upgrade().GetBuyButton(row)->IsVisible(), c.buyable) << "first unpassed " << c.passed;
    EXPECT_EQ(Upgrade().GetLock(row)->IsVisible(), !c.buyable) << "first unpassed " << c.passed;
    if (!c.buyable) {
      // The label counts chapters from 1, so the table's 2 is shown as "3".
      EXPECT_EQ(Upgrade().GetLockLabel(row)->GetString(), "3");
    }
    EXPECT_TRUE(Upgrade().GetPriceLabel(row)->IsVisible());
    EXPECT_EQ(Upgrade().GetPriceLabel(row)->GetString(), std::to_string(cue->price));
  }
  // Every cue of chapters up to 30 can be bought once all is passed.
  for (int row = 0; row < CGuiUpgradeLayer::kCueRows; ++row) {
    // The last case has passed 300 levels. A row with neither a Use button nor the badge holds a
    // cue that is not owned, and by now it must be for sale.
    if (!Upgrade().GetUseButton(row)->IsVisible() && !Upgrade().GetUsingBadge(row)->IsVisible()) {
      EXPECT_TRUE(Upgrade().GetBuyButton(row)->IsVisible()) << "row " << row;
    }
  }
}

TEST_F(UpgradeScreen, BuyingWithExactlyThePriceOwnsAndUsesTheCue) {
  // A buyable cue low in the list, so that buying it moves it.
  const _stCueData* cue = nullptr;
  // Searches from the end of the table and stops at the first hit. Chapter 0 rules out a lock, and
  // a price above 0 keeps "one coin short" from becoming negative.
  for (int i = 14; i >= 2 && !cue; --i) {
    const _stCueData* c = Data().GetCueDataByIdx(i);
    if (c && c->unlockChapter == 0 && !Data().IsCueOwned(c->id) && c->price > 0) cue = c;
  }
  ASSERT_NE(cue, nullptr);
  User().coins = static_cast<int32_t>(cue->price) - 1;
  OpenUpgrade();
  int row = RowOf(cue->id);
  ASSERT_GE(row, 0);
  // A row this far down can lie outside the viewport, where a tap would not reach its button.
  ScrollTo(row);
  ASSERT_TRUE(Upgrade().GetBuyButton(row)->IsVisible());

  Tap(Upgrade().GetBuyButton(row));
  EXPECT_EQ(User().coins, static_cast<int32_t>(cue->price) - 1) << "one coin short buys nothing";
  EXPECT_FALSE(Data().IsCueOwned(cue->id));

  // Tests the limit itself: at a price of 500, 499 coins buy nothing, while 500 buy the cue and
  // leave 0.
  User().coins = static_cast<int32_t>(cue->price);
  Tap(Upgrade().GetBuyButton(row));
  EXPECT_EQ(User().coins, 0);
  EXPECT_TRUE(Data().IsCueOwned(cue->id));
  EXPECT_EQ(User().currentCue, cue->id);
  // The saved profile keeps ownership under 1000 plus the cue id, and the purchase has to be there
  // without any further step.
  EXPECT_EQ(SavedProfile().at(1000 + cue->id), 1);
  int moved = RowOf(cue->id);
  // Higher row numbers are nearer the top, so moving up means a greater row. The old number now
  // belongs to another cue, hence the new lookup.
  EXPECT_GT(moved, row) << "it joins the owned cues at the top";
  EXPECT_TRUE(Upgrade().GetUsingBadge(moved)->IsVisible());
  EXPECT_FALSE(Upgrade().GetBuyButton(moved)->IsVisible());
  EXPECT_FALSE(Upgrade().GetCornerTag(moved)->IsVisible());
  EXPECT_EQ(EffectCount(kSoundUpgrade), 0u);
}

TEST_F(UpgradeScreen, UpgradingWithExactlyThePriceRaisesTheLevel) {
  // Row 1 of the table holds the price and the bonuses of the step from level 0 to level 1.
  const _stUpgradeData* first = Data().GetUpgradeData(1);
  ASSERT_NE(first, nullptr);
  User().coins = static_cast<int32_t>(first->price);
  OpenUpgrade();
  Tap(Upgrade().GetUpgradeTabButton());
  ASSERT_EQ(Upgrade().GetSelectedPage(), CGuiUpgradeLayer::PAGE_UPGRADE);
  EXPECT_TRUE(Upgrade().GetUpgradePage()->IsVisible());
  EXPECT_FALSE(Upgrade().GetCuePage()->IsVisible());
  EXPECT_EQ(Upgrade().GetUpgradePrice(CAT_POWER)->GetString(), std::to_string(first->price));

  // Earlier taps may already have clicked, so clicks are compared with a starting count.
  const size_t clicks = EffectCount(kSoundClick);
  Tap(Upgrade().GetUpButton(CAT_POWER));
  EXPECT_EQ(User().coins, 0);
  EXPECT_EQ(User().upgradeLevel[CAT_POWER], 1);
  // Upgrade levels are saved under 1050 plus the attribute's index.
  EXPECT_EQ(SavedProfile().at(1050 + CAT_POWER), 1);
  EXPECT_EQ(EffectCount(kSoundClick), clicks + 1);
  EXPECT_EQ(EffectCount(kSoundUpgrade), 1u);
  // The label drops the fraction, as the cast does here: a bonus of 2.9 would read "+2".
  EXPECT_EQ(Upgrade().GetCurrentValue(CAT_POWER)->GetString(),
            "+" + std::to_string(static_cast<unsigned>(first->bonus[CAT_POWER])));

  // No coins left: the next press only clicks.
  Tap(Upgrade().GetUpButton(CAT_POWER));
  EXPECT_EQ(User().upgradeLevel[CAT_POWER], 1);
  EXPECT_EQ(EffectCount(kSoundClick), clicks + 2);
  EXPECT_EQ(EffectCount(kSoundUpgrade), 1u);

  // The page choice stays for the next visit.
  Gui().ShowStageLayer();
  Gui().ShowUpgradelayer();
  EXPECT_EQ(Upgrade().GetSelectedPage(), CGuiUpgradeLayer::PAGE_UPGRADE);
}

TEST_F(UpgradeScreen, AnAttributeAtItsMaximumShowsTheBadgeAndNoNextValue) {
  // Levels where the next row is missing or gives this attribute nothing,
  // and one where it still gives something.
  struct Case {
    int attr;
    uint32_t level;
  };
  std::vector<Case> maxed, open;
  for (int a = 0; a < CAT_COUNT; ++a) {
    // The loop includes the level equal to the number of rows. With 10 rows, level 10 asks for row
    // 11, finds none and counts as the maximum.
    for (uint32_t level = 0; level <= Data().GetUpgradeAmount(); ++level) {
      const _stUpgradeData* next = Data().GetUpgradeData(level + 1);
      (!next || next->bonus[a] == 0.f ? maxed : open).push_back({a, level});
    }
  }
  // An empty list would let the second loop at the end pass without checking anything.
  ASSERT_FALSE(open.empty());
  bool zeroBonusWithRowsAfter = false;
  for (const Case& c : maxed) {
    // When rows level + 1 and level + 2 both exist, the table has not ended, so only a zero bonus
    // can have put this level among the maxed ones.
    if (Data().GetUpgradeData(c.level + 1) && Data().GetUpgradeData(c.level + 2)) zeroBonusWithRowsAfter = true;
  }
  EXPECT_TRUE(zeroBonusWithRowsAfter) << "the table has an attribute that stops before the last row";

  OpenUpgrade();
  auto check = [&](const Case& c, bool atMax) {
    // Clearing all levels first leaves a single attribute raised, so that one case cannot colour
    // the next.
    for (uint8_t& level : User().upgradeLevel) level = 0;
    User().upgradeLevel[c.attr] = static_cast<uint8_t>(c.level);
    // The level was written straight into the profile, without a button press, so the layer has to
    // be told to read it again.
    Upgrade().UpdateUIInfo();
    EXPECT_EQ(Upgrade().GetMaxBadge(c.attr)->IsVisible(), atMax) << "attr " << c.attr << " level " << c.level;
    EXPECT_EQ(Upgrade().GetUpButton(c.attr)->IsVisible(), !atMax) << "attr " << c.attr << " level " << c.level;
    EXPECT_EQ(Upgrade().GetNextValue(c.attr)->IsVisible(), !atMax) << "attr " << c.attr << " level " << c.level;
  };
  for (const Case& c : maxed) check(c, true);
  for (const Case& c : open) check(c, false);
}

TEST_F(UpgradeScreen, AimValuesAreShownTimesTheAimScale) {
  // The table ships with a scale of 1; a scale that is not makes the
  // multiplication visible.
  const_cast<_stGameConfig&>(Data().GetConfig()).aimScale = 2.5f;
  // At level 2 the current value comes from row 2 and the next value from row 3.
  const _stUpgradeData* cur = Data().GetUpgradeData(2);
  const _stUpgradeData* next = Data().GetUpgradeData(3);
  ASSERT_TRUE(cur && next);
  User().upgradeLevel[CAT_AIM] = 2;
  OpenUpgrade();
  // The scale is applied before the fraction is dropped. A bonus of 3 gives 7.5 and reads "+7".
  auto shown = [](float value) { return "+" + std::to_string(static_cast<unsigned>(value)); };
  EXPECT_EQ(Upgrade().GetCurrentValue(CAT_AIM)->GetString(), shown(cur->bonus[CAT_AIM] * 2.5f));
  EXPECT_EQ(Upgrade().GetNextValue(CAT_AIM)->GetString(), shown(next->bonus[CAT_AIM] * 2.5f));
  EXPECT_EQ(Upgrade().GetCurrentValue(CAT_TIME)->GetString(), "+0") << "level 0 has no row";
  // Time is not scaled; its next value at level 0 is the plain bonus of row 1.
  EXPECT_EQ(Upgrade().GetNextValue(CAT_TIME)->GetString(), shown(Data().GetUpgradeData(1)->bonus[CAT_TIME]));
  for (uint32_t i = 0; i < 15; ++i) {
    const _stCueData* cue = Data().GetCueDataByIdx(i);
    int row = RowOf(cue->id);
    ASSERT_GE(row, 0);
    // The cue list must scale aim in the same way, while the power value beside it stays as it is
    // in the table.
    EXPECT_EQ(Upgrade().GetAttrValue(row, CAT_AIM)->GetString(), shown(cue->attr[CAT_AIM] * 2.5f)) << cue->id;
    EXPECT_EQ(Upgrade().GetAttrValue(row, CAT_POWER)->GetString(), shown(cue->attr[CAT_POWER])) << cue->id;
  }
}

TEST_F(UpgradeScreen, TheThumbFollowsTheList) {
  OpenUpgrade();
  // At a view rate of 1 the thumb goes from y 460 at the top of the list to y 60 at the bottom, a
  // travel of 400.
  const float s = gViewRate;
  const float H = 640.f;
  EXPECT_NEAR(Upgrade().GetScrollThumb()->GetPosition().y, H - 180 * s, 1.f) << "the top of the list shows";
  // Offset 0 brings the lower end of the content into view, since y grows upwards.
  Upgrade().GetScrollView()->SetContentOffset({0, 0});
  Step();
  EXPECT_NEAR(Upgrade().GetScrollThumb()->GetPosition().y, H - 580 * s, 1.f) << "the bottom shows";
}

}  // namespace
