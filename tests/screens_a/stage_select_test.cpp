// The stage select through touches: the opening page, the level states,
// paging, and which level buttons start a level.

#include "core/audio_manager.h"
#include "data/game_types.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "gui/gui_stage_layer.h"
#include "gui/gui_title_layer.h"
#include "gui/menu_anim_item.h"
#include "screens_fixture.h"
#include "table/world_layer.h"

namespace {

using screens::kSecond;

// Opens the stage select with different progress in the profile and checks what it shows and what
// its buttons do. Tests save stars or set lives first and then open the screen, so that the page
// is laid out from them. Levels, pages and slots count from zero while the labels count from one:
// slot 9 of page 29 is level index 299 and reads 300. A level is tapped through its slot, and the
// test then steps past the start sequence to see whether the table opened.
class StageSelect : public screens::ScreensTest {
 protected:
  CGuiStageLayer& Stage() { return *Gui().GetStageLayer(); }

  // Fills levels 0 to count - 1, which makes level `count` the current one; a count of 0 saves
  // nothing.
  void PassLevels(int count, int stars = 2) {
    for (int level = 0; level < count; ++level) game.Data().SaveLevelStar(level, stars);
  }

  // Counts the shown stars of a slot.
  int ShownStars(int slot) {
    int shown = 0;
    for (int k = 0; k < CGuiStageLayer::kStarsPerLevel; ++k) {
      if (Stage().GetStar(slot, k)->IsVisible()) ++shown;
    }
    return shown;
  }

  bool Pulses(int slot) {
    // Half-way down its one-second fade to 155 and back.
    CMenuAnimItem* button = Stage().GetLevelButton(slot);
    // Keeps the lowest opacity seen over two seconds. A still button stays near 255 and a pulsing
    // one reaches 155, so 200 separates them wherever in the fade the watch begins. The game moves
    // on by those 120 frames.
    uint8_t low = 255;
    for (int frame = 0; frame < 2 * kSecond; ++frame) {
      Step();
      low = std::min(low, button->GetOpacity());
    }
    return low < 200;
  }

  // Slots from firstLocked on show just the lock, earlier ones the button and number. Pass -1 as
  // `current` when no level is current, and 10 as firstLocked when nothing is locked.
  void ExpectSlots(int current, int firstLocked) {
    for (int slot = 0; slot < CGuiStageLayer::kSlotsPerPage; ++slot) {
      const bool locked = slot >= firstLocked;
      EXPECT_EQ(Stage().GetLock(slot)->IsVisible(), locked) << "slot " << slot;
      EXPECT_EQ(Stage().GetLevelButton(slot)->IsVisible(), !locked) << "slot " << slot;
      EXPECT_EQ(Stage().GetNumberLabel(slot)->IsVisible(), !locked) << "slot " << slot;
      if (slot == current) {
        // The one action is the pulse, so call this after the entry animation has ended;
        // OpenStageSelect settles long enough.
        EXPECT_EQ(Stage().GetLevelButton(slot)->GetNumberOfRunningActions(), 1u);
      }
    }
  }
};

TEST_F(StageSelect, FreshProfileOpensOnPageOneWithLevelOnePulsing) {
  OpenStageSelect();
  ASSERT_TRUE(Stage().IsVisible());
  EXPECT_TRUE(Gui().GetTitleLayer()->IsVisible());
  EXPECT_EQ(Stage().GetPage(), 0);
  EXPECT_EQ(Stage().GetPageLabel()->GetString(), "1/30");
  EXPECT_EQ(Stage().GetPageShadowLabel()->GetString(), "1/30");
  EXPECT_EQ(Stage().GetChapterLabel()->GetString(), "CHAPTER1");
  EXPECT_EQ(Stage().GetNumberLabel(0)->GetString(), "1");
  ExpectSlots(0, 1);
  EXPECT_TRUE(Pulses(0));
  EXPECT_EQ(ShownStars(0), 0);
}

TEST_F(StageSelect, NinePassedLevelsOpenOnPageOneWithLevelTenCurrent) {
  PassLevels(9, 3);
  // A lower result saved later replaces the higher one: slot 2 should show one star, not three,
  // unless it is a reward level.
  game.Data().SaveLevelStar(2, 1);
  OpenStageSelect();
  EXPECT_EQ(Stage().GetPage(), 0);
  ExpectSlots(9, 10);
  EXPECT_TRUE(Pulses(9));
  EXPECT_FALSE(Pulses(3)) << "a passed level stays still";
  for (int slot = 0; slot < 9; ++slot) {
    int mode = game.Data().GetLevelGameMode(slot);
    bool reward = mode == GAME_MODE_REWARD_CUE || mode == GAME_MODE_REWARD_TIME;
    // Reward levels show neither stars nor star backgrounds, even with three stars saved. On page
    // 0 the slot number is also the level index.
    int expected = reward ? 0 : (slot == 2 ? 1 : 3);
    EXPECT_EQ(ShownStars(slot), expected) << "slot " << slot << " mode " << mode;
    EXPECT_EQ(Stage().GetStarBackground(slot, 0)->IsVisible(), !reward) << "slot " << slot;
  }
}

TEST_F(StageSelect, EveryLevelPassedOpensOnTheLastPage) {
  PassLevels(300, 3);
  OpenStageSelect();
  EXPECT_EQ(Stage().GetPage(), 29);
  EXPECT_EQ(Stage().GetPageLabel()->GetString(), "30/30");
  EXPECT_EQ(Stage().GetChapterLabel()->GetString(), "CHAPTER30");
  EXPECT_EQ(Stage().GetNumberLabel(9)->GetString(), "300");
  // All 300 levels fill 30 pages of ten, so no next level exists to be current and no slot is
  // locked.
  ExpectSlots(-1, 10);
}

TEST_F(StageSelect, PagingStopsAtBothEndsAndReplaysTheEntry) {
  OpenStageSelect();
  // The order matters: the first case needs the fresh profile, and the 300 levels passed for the
  // second are not taken back.
  struct Case {
    int passed;
    const char* frame;
    int page;
  } cases[] = {{0, "Level_Img_ChapterIndex_Pre.png", 0}, {300, "Level_Img_ChapterIndex_Next.png", 29}};
  for (const Case& c : cases) {
    PassLevels(c.passed, 3);
    // The stage select is open at the start of both rounds; leaving it lets it reopen on the page
    // that fits the new progress.
    Gui().BackMenu();
    OpenStageSelect();
    ASSERT_EQ(Stage().GetPage(), c.page);
    const size_t pages = EffectCount(kSoundPage);
    TapButton(c.frame);
    // A press past the end keeps the page, yet it still plays the page sound and restarts the
    // entry animation.
    EXPECT_EQ(Stage().GetPage(), c.page) << c.frame;
    EXPECT_EQ(EffectCount(kSoundPage), pages + 1);
    EXPECT_LT(Stage().GetLevelButton(9)->GetScale(), 0.5f * gViewRate) << "the entry animation starts again";
    Settle();
  }
  // In between, both buttons move by one page.
  TapButton("Level_Img_ChapterIndex_Pre.png");
  // The loop ended on page 29, so one step back is page 28, labelled 29/30.
  EXPECT_EQ(Stage().GetPage(), 28);
  EXPECT_EQ(Stage().GetPageLabel()->GetString(), "29/30");
  Settle();
  TapButton("Level_Img_ChapterIndex_Next.png");
  EXPECT_EQ(Stage().GetPage(), 29);
}

TEST_F(StageSelect, APlayedRewardLevelCannotStartAgain) {
  // Looks the reward level up by mode, so the test doesn't depend on its place in the chapter; -1
  // means none was found. Index 0 is refused as well, because level 0 serves below as the ordinary
  // level.
  int reward = -1;
  for (int level = 0; level < 10 && reward < 0; ++level) {
    int mode = game.Data().GetLevelGameMode(level);
    if (mode == GAME_MODE_REWARD_CUE || mode == GAME_MODE_REWARD_TIME) reward = level;
  }
  ASSERT_GE(reward, 1) << "the first chapter has a reward level after level 1";
  // Passing the levels before it unlocks the reward level. Saving zero stars for it then marks it
  // as played, which is different from having no result.
  PassLevels(reward, 2);
  game.Data().SaveLevelStar(reward, 0);  // started once
  OpenStageSelect();
  ASSERT_TRUE(Stage().GetLevelButton(reward)->IsVisible());
  EXPECT_EQ(ShownStars(reward), 0);
  EXPECT_FALSE(Stage().GetStarBackground(reward, 0)->IsVisible());

  Tap(Stage().GetLevelButton(reward));
  // Longer than a start sequence lasts, so a table that was going to open would be showing by now.
  Step(3 * kSecond);
  EXPECT_EQ(User().lives, 5u) << "no life spent";
  EXPECT_TRUE(Stage().IsVisible());
  EXPECT_FALSE(GameWorld()->IsVisible());

  // A passed level of another mode starts again.
  Tap(Stage().GetLevelButton(0));
  // The life goes in the frame of the tap, well before the table opens.
  EXPECT_EQ(User().lives, 4u);
  Step(2 * kSecond);
  EXPECT_TRUE(GameWorld()->IsVisible());
  EXPECT_FALSE(Stage().IsVisible());
}

TEST_F(StageSelect, NoLivesMeansALevelButtonOnlyClicks) {
  User().lives = 0;
  OpenStageSelect();
  const size_t clicks = EffectCount(kSoundClick);
  Tap(Stage().GetLevelButton(0));
  EXPECT_EQ(EffectCount(kSoundClick), clicks + 1);
  Step(3 * kSecond);
  EXPECT_EQ(User().lives, 0u);
  // Spending a life sets this time, so zero shows that the start sequence never began.
  EXPECT_EQ(User().nextLifeTime, 0u) << "no regeneration started";
  EXPECT_FALSE(Gui().GetTitleLayer()->GetFlyingLife()->IsVisible());
  EXPECT_TRUE(Stage().IsVisible());
  EXPECT_EQ(Stage().GetLevelButton(0)->GetNumberOfRunningActions(), 1u) << "only the pulse, no blink";
}

TEST_F(StageSelect, FreeRewardOpensTheShareRewardWithoutAPromotion) {
  OpenStageSelect();
  EXPECT_FALSE(Stage().HasTulmoAd());
  ASSERT_TRUE(Stage().GetFreeButton()->IsVisible());
  Tap(Stage().GetFreeButton());
  EXPECT_FALSE(Stage().IsVisible());
  EXPECT_TRUE(Gui().GetTitleLayer()->IsVisible());
  // This screen may be null; when it is, the checks above still cover leaving the stage select.
  if (eng::Node* reward = Gui().GetScreen(SCREEN_REWARD)) {
    EXPECT_TRUE(reward->IsVisible());
  }
}

TEST_F(StageSelect, BackKeyReturnsToTheMenuWithTheBanner) {
  // Drops the calls made during launch, so the two ShowAd calls counted below come from opening
  // the stage select.
  game.host.ClearCalls();
  OpenStageSelect();
  EXPECT_EQ(game.host.CallsTo("ShowAd").size(), 2u) << "page switch and the stage's own show";
  game.runner.Back();
  Step();
  EXPECT_FALSE(Stage().IsVisible());
  EXPECT_TRUE(Gui().GetMenu()->IsVisible());
}

}  // namespace
