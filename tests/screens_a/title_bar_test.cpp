// The title bar: lives, countdown and coins as the profile has them, the
// start-of-level sequence that spends a life, and the video offer.

#include <functional>

#include "core/audio_manager.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "gui/gui_stage_layer.h"
#include "gui/gui_title_layer.h"
#include "gui/menu_anim_item.h"
#include "screens_fixture.h"
#include "table/world_layer.h"

namespace {

using screens::kSecond;

// Checks the title bar against the profile and follows the sequence that starts a level. A tap on
// a level button spends and saves the life at once, a flying life blinks and drops, and only then
// does the table open; IsStarting is true in between. The tests therefore step a counted number of
// frames to look before, during and after the sequence. Times are compared with the machine clock
// in seconds, and positions are scaled by gViewRate.
class TitleBar : public screens::ScreensTest {
 protected:
  CGuiTitleLayer& Title() { return *Gui().GetTitleLayer(); }
  CGuiStageLayer& Stage() { return *Gui().GetStageLayer(); }

  // Lives beyond the slots add nothing here: seven lives still give 5, and the label carries the
  // +2.
  int FullSlots() {
    int full = 0;
    for (int i = 0; i < CGuiTitleLayer::kLifeSlots; ++i) {
      if (Title().GetFullLife(i)->IsVisible()) ++full;
    }
    return full;
  }
  uint32_t Now() { return gMain->GetMachineTime(); }
};

TEST(TitleCountdown, ReadsExtraLivesOrMinutesOrHours) {
  // Above five lives the text is the surplus and the time is ignored: 6 lives with 120 s read +1.
  // Otherwise it is minutes and seconds up to 3599 s, then hours and minutes with the seconds
  // dropped: 7325 s is 2 h, 2 min and 5 s, so 2:02.
  struct Case {
    uint32_t lives, seconds;
    const char* text;
  } cases[] = {
      {5, 0, "00:00"},     {4, 300, "05:00"},  {1, 59, "00:59"},     {3, 3599, "59:59"},
      {3, 3600, "1:00"},   {2, 7325, "2:02"},  {6, 120, "+1"},       {7, 0, "+2"},
      {105, 3600, "+100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CGuiTitleLayer::FormatCountdown(c.lives, c.seconds), c.text)
        << c.lives << " lives, " << c.seconds << " s";
  }
}

TEST_F(TitleBar, FiveLivesAndNoTimerFillTheSlots) {
  User().coins = 1234;
  OpenStageSelect();
  EXPECT_EQ(FullSlots(), 5);
  EXPECT_EQ(Title().GetCountdownLabel()->GetString(), "00:00");
  EXPECT_EQ(Title().GetCoinLabel()->GetString(), "1234");
  EXPECT_FALSE(Title().GetFlyingLife()->IsVisible());
}

TEST_F(TitleBar, ExtraLivesReadAsPlusAndTheFlyingLifeStartsRightOfTheLastSlot) {
  User().lives = 7;
  OpenStageSelect();
  EXPECT_EQ(FullSlots(), 5);
  EXPECT_EQ(Title().GetCountdownLabel()->GetString(), "+2");

  Tap(Stage().GetLevelButton(0));
  ASSERT_TRUE(Title().GetFlyingLife()->IsVisible());
  const eng::Vec2 slot4 = Title().GetFullLife(4)->GetPosition();
  const eng::Vec2 from = Title().GetFlyingLife()->GetPosition();
  // The seventh life has no slot of its own, so it starts 35 units right of the fifth. It blinks
  // before it falls, so one frame after the tap it is still at its starting place.
  EXPECT_NEAR(from.x, slot4.x + 35 * gViewRate, 0.01f);
  EXPECT_NEAR(from.y, slot4.y, 0.01f);
  EXPECT_EQ(User().lives, 6u);
  // Reads the single byte at this offset, enough for a count of 6; the cast keeps the char from
  // being compared as signed.
  EXPECT_EQ(static_cast<uint8_t>(SavedProfile().at(1060)), 6) << "the spent life is saved at once";
  EXPECT_EQ(User().nextLifeTime, 0u + Now() + 300) << "the timer starts even above five lives";
}

TEST_F(TitleBar, TheLastLifeLeavesTheFirstSlotBeforeTheTableOpens) {
  User().lives = 1;
  OpenStageSelect();
  EXPECT_EQ(FullSlots(), 1);
  Tap(Stage().GetLevelButton(0));
  EXPECT_EQ(User().lives, 0u);
  // With up to five lives the flying life leaves the last full slot, index lives - 1: slot 0 here,
  // slot 4 with five lives.
  EXPECT_EQ(Title().GetFlyingLife()->GetPosition(), Title().GetFullLife(0)->GetPosition());
  // The profile is already at 0; the slots and the countdown are read one frame later.
  Step();
  EXPECT_EQ(FullSlots(), 0);
  EXPECT_EQ(Title().GetCountdownLabel()->GetString(), "05:00");

  // Blinking twice (1 s), then 0.75 s on the way down; the table opens after.
  Step(kSecond);
  EXPECT_FALSE(GameWorld()->IsVisible());
  EXPECT_TRUE(Title().IsStarting());
  // Measured from the slot, because the flying life has already begun to fall.
  const float top = Title().GetFullLife(0)->GetPosition().y;
  // Blink and fall take 1.75 s, or 105 frames. The checks above come about 62 frames after the tap
  // and those below about 122, one on each side of the landing.
  Step(kSecond);
  EXPECT_TRUE(GameWorld()->IsVisible());
  EXPECT_FALSE(Title().IsVisible());
  EXPECT_FALSE(Title().IsStarting());
  EXPECT_FALSE(Title().GetFlyingLife()->IsVisible());
  EXPECT_NEAR(Title().GetFlyingLife()->GetPosition().y, top - 150 * gViewRate, 0.5f);
}

TEST_F(TitleBar, TwoQuickTapsSpendOneLife) {
  OpenStageSelect();
  Tap(Stage().GetLevelButton(0));
  EXPECT_EQ(Title().GetFlyingLife()->GetPosition(), Title().GetFullLife(4)->GetPosition())
      << "five lives: the fifth slot's life leaves";
  Step(5);
  // Lands in the middle of the sequence; a second life spent would leave 3.
  Tap(Stage().GetLevelButton(0));
  EXPECT_EQ(User().lives, 4u);
  Step(2 * kSecond);
  EXPECT_TRUE(GameWorld()->IsVisible());
  EXPECT_EQ(User().lives, 4u);
  EXPECT_FALSE(Title().IsStarting());
}

// Once a level is tapped the life is spent and the table opens when the
// flying life lands: every way off the stage select is ignored meanwhile,
// so the table can no longer open over the screen the player went to.
TEST_F(TitleBar, NoWayOffTheStageSelectWhileTheLevelStarts) {
  struct Case {
    const char* name;
    std::function<void()> leave;
  } cases[] = {
      {"title-bar back", [&] { TapButton("Level_Btn_Back.png"); }},
      {"title-bar upgrade", [&] { TapButton("Level_Btn_Upgrade.png"); }},
      {"free reward", [&] { TapButton("Upgrade_Btn_Free_Background.png"); }},
      {"back key", [&] {
         game.runner.Back();
         Step();
       }},
  };
  for (const Case& c : cases) {
    // Each round spends a life, so the count is put back for the check for 4 to hold.
    User().lives = 5;
    Gui().ShowStageLayer();
    Settle();
    Tap(Stage().GetLevelButton(0));
    ASSERT_TRUE(Title().IsStarting()) << c.name;
    Step(5);
    // TapButton insists that the button is shown, so the buttons stay in view during the start and
    // merely do nothing.
    c.leave();
    EXPECT_TRUE(Stage().IsVisible()) << c.name << ": the stage select stays";
    EXPECT_TRUE(Title().IsVisible()) << c.name;
    for (_eScreen other : {SCREEN_MENU, SCREEN_UPGRADE, SCREEN_REWARD, SCREEN_NATIVE_AD}) {
      EXPECT_FALSE(Gui().GetScreen(other)->IsVisible()) << c.name << ": screen " << other << " opened";
    }
    Step(2 * kSecond);
    EXPECT_TRUE(GameWorld()->IsVisible()) << c.name << ": the level starts";
    EXPECT_EQ(User().lives, 4u) << c.name << ": one life spent";
    EXPECT_FALSE(Title().IsStarting()) << c.name;
    // Leaves the table, so that the next round can show the stage select again.
    GameWorld()->CallbackMenu(nullptr);
    Settle();
  }
}

TEST_F(TitleBar, VideoButtonWaitsAnHourAfterTheLastVideo) {
  struct Case {
    // 59 minutes is 3540 s, just short of the hour, and 61 is 3660 s, just past it. The last case
    // has waited long enough but has no video ready.
    uint32_t minutesAgo;
    bool ready;
    bool shown;
  } cases[] = {{59, true, false}, {61, true, true}, {61, false, false}};
  for (const Case& c : cases) {
    User().lastVideoRewardTime = Now() - c.minutesAgo * 60;
    if (c.ready) {
      // A host without this method counts as having a video ready, which is what the second case
      // relies on.
      game.host.RemoveMethod(kHostEngineActive, "IsVideoADReady", "()Z");
    } else {
      game.host.SetAnswer(kHostEngineActive, "IsVideoADReady", "()Z", false);
    }
    Gui().ShowStageLayer();
    Step();
    EXPECT_EQ(Title().GetVideoButton()->IsVisible(), c.shown)
        << c.minutesAgo << " minutes ago, ready " << c.ready;
    Gui().BackMenu();
  }
}

TEST_F(TitleBar, VideoButtonAsksForAVideoThatPaysLives) {
  // The fixture sets the machine clock to 200000 s, so a last video at time 0 is far more than an
  // hour ago.
  User().lastVideoRewardTime = 0;
  OpenStageSelect();
  ASSERT_TRUE(Title().GetVideoButton()->IsVisible());
  TapButton("Level_Btn_Video.png");
  EXPECT_FALSE(Title().GetVideoButton()->IsVisible());
  EXPECT_EQ(game.host.CallsTo("ShowVideoAD").size(), 1u);
  EXPECT_EQ(User().videoRewardIsLives, 1);
  EXPECT_EQ(SavedProfile().at(7560), 1) << "the choice of reward is saved before the video";
  // Plays the host's part by reporting the video as finished. Five lives become seven, and the
  // hour of waiting starts again from now.
  game.app->OnVideoADCompleted();
  EXPECT_EQ(User().lives, 7u);
  EXPECT_EQ(User().lastVideoRewardTime, Now());
}

TEST_F(TitleBar, BackAndUpgradeButtons) {
  OpenStageSelect();
  TapButton("Level_Btn_Upgrade.png");
  EXPECT_TRUE(Gui().GetScreen(SCREEN_UPGRADE)->IsVisible());
  EXPECT_TRUE(Title().IsVisible());
  EXPECT_FALSE(Stage().IsVisible());
  // The bar slides in again with each screen, so wait until its buttons are at rest before tapping
  // one.
  Settle();
  TapButton("Level_Btn_Back.png");
  EXPECT_TRUE(Stage().IsVisible()) << "back from the upgrade screen goes to the stage select";
  Settle();
  TapButton("Level_Btn_Back.png");
  EXPECT_TRUE(Gui().GetMenu()->IsVisible());
  EXPECT_FALSE(Title().IsVisible());
}

TEST_F(TitleBar, SlidesInFromAboveEachTimeItIsShown) {
  OpenStageSelect();
  Gui().ShowUpgradelayer();
  // No frame has run since the screen was shown, so this is the starting place, 300 units above
  // rest.
  EXPECT_NEAR(Title().GetContainer()->GetPosition().y, 300 * gViewRate, 0.01f);
  // The slide must be over within a second; the extra frame lets its last step land.
  Step(kSecond + 1);
  EXPECT_NEAR(Title().GetContainer()->GetPosition().y, 0.f, 0.01f);
}

}  // namespace
