// The daily reward over the stage select: when it opens by network time,
// what a press pays, the ticks and the wrap of the seven-day calendar.

#include <array>

#include "core/audio_manager.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "gui/gui_day_reward_layer.h"
#include "screen_support.h"

namespace {

using eng::AudioCallKind;

// Day 1 pays lives (below 100), day 2 coins (100), day 7 the most.
constexpr std::array<uint32_t, 7> kAmounts = {99, 100, 3, 4, 5, 6, 1000};
// Network seconds two minutes before midnight UTC.
constexpr uint32_t kBeforeMidnight = 19676u * 86400u - 120u;
// A collection takes the tick's 1.7 s pop-in; a little more.
constexpr int kCollectFrames = 110;

// Runs the game with known reward amounts, so that each expected value can be taken from kAmounts.
// The derived fixtures change only the network time that the game finds at launch.
class DayRewardTest : public screens::ScreenTest {
 protected:
  void BeforeLoading() override { screens::UseDayRewards(kAmounts); }

  CGuiDayRewardLayer& Dialog() { return *Gui().GetDayRewardLayer(); }
  // True means that the button was there to press, not that the press paid anything; the double
  // press below relies on the difference.
  bool TapCollect() { return screens::TapButton(game, &Dialog(), "Daily_Btn_Get.png"); }
  // The back key on the stage select leads to the main menu; play again.
  void VisitStageAgain() {
    game.runner.Back();
    Frames(1);
    // A failed ASSERT leaves only this helper, not the calling test, so the test's own checks
    // still run after it.
    ASSERT_TRUE(Shown(SCREEN_MENU));
    EnterStageFromMenu();
  }
  size_t Clicks() { return game.audio->CountCalls(AudioCallKind::PlayEffect, kSoundClick); }
};

TEST_F(DayRewardTest, FirstVisitShowsDayOneAndADoublePressPaysOnce) {
  EnterStageFromMenu();
  ASSERT_TRUE(Shown(SCREEN_STAGE));
  ASSERT_TRUE(Shown(SCREEN_DAY_REWARD)) << "a new profile has never collected";
  EXPECT_TRUE(Gui().IsDlgLayerShow());
  for (int day = 0; day < CGuiDayRewardLayer::kDays; ++day) {
    EXPECT_EQ(Dialog().GetTick(day)->GetOpacity(), 0) << "day " << day + 1 << " untouched";
    EXPECT_EQ(Dialog().GetAmountLabel(day)->GetString(), std::to_string(kAmounts[day])) << "day " << day + 1;
  }

  // These are read before the press because the reward is paid at the press itself, not at the end
  // of the animation.
  const uint32_t lives = User().lives;
  const int32_t coins = User().coins;
  const size_t clicks = Clicks();
  ASSERT_TRUE(TapCollect());
  ASSERT_TRUE(TapCollect()) << "the button stays during the animation";
  EXPECT_EQ(User().lives, lives + 99) << "99 is a number of lives";
  EXPECT_EQ(User().coins, coins);
  // The index names the next day to pay, counted from 0, so 1 after day one means that day two
  // comes next.
  EXPECT_EQ(User().dayRewardIndex, 1u);
  EXPECT_EQ(User().dayRewardTime, gMain->GetNetworkTime());
  EXPECT_EQ(Clicks(), clicks + 1) << "the second press is ignored altogether";

  // The profile is read back while the tick is still animating: the payment and the new index are
  // already stored, so quitting at this point would neither lose the reward nor pay it twice.
  _stUserData saved = screens::ReadSavedProfile(game);
  EXPECT_EQ(saved.lives, lives + 99);
  EXPECT_EQ(saved.dayRewardIndex, 1u);
  EXPECT_EQ(saved.dayRewardTime, User().dayRewardTime);

  // At 60 frames a second, 60 frames end at 1.0 s, before the 1.7 s are over, and the full 110 end
  // at about 1.83 s, after them.
  Frames(60);
  EXPECT_TRUE(Shown(SCREEN_DAY_REWARD)) << "still popping the tick in after a second";
  Frames(kCollectFrames - 60);
  EXPECT_FALSE(Shown(SCREEN_DAY_REWARD)) << "closes itself when the animation ends";
  EXPECT_FALSE(Dialog().IsCollecting());
  EXPECT_FALSE(Gui().IsDlgLayerShow());
  EXPECT_TRUE(Shown(SCREEN_STAGE));
  EXPECT_EQ(Dialog().GetTick(0)->GetOpacity(), 255);
  EXPECT_FLOAT_EQ(Dialog().GetTick(0)->GetScale(), gViewRate);
  EXPECT_EQ(User().lives, lives + 99) << "paid once";
}

TEST(DayReward, EachDayPaysItsAmountAndDaySevenWrapsToDayOne) {
  struct Case {
    const char* what;
    uint32_t index;
    uint32_t livesGained;
    int32_t coinsGained;
    uint32_t next;
  } cases[] = {
      {"day 1: 99 lives", 0, 99, 0, 1},
      {"day 2: 100 coins", 1, 0, 100, 2},
      {"day 7: 1000 coins, then day 1 again", 6, 0, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case launches a game of its own, because the day index has to be in the profile before
    // the profile is loaded.
    GameHarness game;
    _stUserData user = _stUserData::NewPlayer();
    user.dayRewardIndex = c.index;
    user.dayRewardTime = 86400u * 100u;  // collected long ago
    screens::WriteProfile(game, user);
    screens::LaunchAndLoad(game, [] { screens::UseDayRewards(kAmounts); });
    screens::EnterStageFromMenu(game);
    auto* dialog = game.Gui().GetDayRewardLayer();
    ASSERT_TRUE(dialog->IsVisible());
    for (int day = 0; day < CGuiDayRewardLayer::kDays; ++day) {
      // Days before the index are already ticked: index 1 ticks only day one, and index 6 ticks
      // days one to six.
      EXPECT_EQ(dialog->GetTick(day)->GetOpacity(), static_cast<uint32_t>(day) < c.index ? 255 : 0)
          << "tick of day " << day + 1;
    }

    ASSERT_TRUE(screens::TapButton(game, dialog, "Daily_Btn_Get.png"));
    // This refers to the live data, whereas user is the copy written before launch and so serves
    // as the starting point for the gains.
    const _stUserData& now = game.Data().GetUserData();
    EXPECT_EQ(now.lives, user.lives + c.livesGained);
    EXPECT_EQ(now.coins, user.coins + c.coinsGained);
    EXPECT_EQ(now.dayRewardIndex, c.next);
    game.runner.StepFrames(kCollectFrames);
    // The tick belongs to the day just paid, not to the next index. After day seven the index is
    // already 0, yet the seventh tick must still be there.
    EXPECT_EQ(dialog->GetTick(c.index)->GetOpacity(), 255) << "the collected day is ticked";
    EXPECT_FALSE(dialog->IsVisible());
  }
}

// Network time two minutes before midnight UTC.
class DayRewardAtMidnightTest : public DayRewardTest {
 protected:
  // The widening comes before the multiplication: about 1.7 billion seconds times 1000 does not
  // fit into 32 bits.
  void BeforeLaunch() override { game.host.SetNetworkTimeMs(uint64_t{kBeforeMidnight} * 1000); }
};

TEST_F(DayRewardAtMidnightTest, ShowsOnEveryVisitUntilCollectedThenAgainAfterMidnight) {
  EnterStageFromMenu();
  ASSERT_TRUE(Shown(SCREEN_DAY_REWARD));
  const uint32_t lives = User().lives;
  // Leaves with the dialog still open and uncollected, so neither the index nor the time of the
  // last collection has moved.
  VisitStageAgain();
  EXPECT_TRUE(Shown(SCREEN_DAY_REWARD)) << "not collected yet: it comes back";
  EXPECT_EQ(User().lives, lives) << "leaving pays nothing";
  EXPECT_EQ(User().dayRewardIndex, 0u);

  ASSERT_TRUE(TapCollect());
  Frames(kCollectFrames);
  VisitStageAgain();
  EXPECT_FALSE(Shown(SCREEN_DAY_REWARD)) << "same UTC day";
  EXPECT_FALSE(Gui().IsDlgLayerShow());

  // The clock stood 120 s before midnight, so 180 s carry it into the next day. The calendar day
  // decides, not 24 hours since the last collection.
  game.host.AdvanceMs(3 * 60 * 1000);  // one minute past midnight
  VisitStageAgain();
  EXPECT_TRUE(Shown(SCREEN_DAY_REWARD)) << "a new UTC day, minutes after the last collection";
  EXPECT_EQ(User().dayRewardIndex, 1u);
}

// The host has not told the network time yet.
class DayRewardWithoutNetworkTimeTest : public DayRewardTest {
 protected:
  // Zero stands for an unknown time; taken as a real date it would be a day in 1970.
  void BeforeLaunch() override { game.host.SetNetworkTimeMs(0); }
};

TEST_F(DayRewardWithoutNetworkTimeTest, NeverShowsUntilTheTimeIsKnown) {
  EnterStageFromMenu();
  EXPECT_TRUE(Shown(SCREEN_STAGE));
  EXPECT_FALSE(Shown(SCREEN_DAY_REWARD));
  VisitStageAgain();
  EXPECT_FALSE(Shown(SCREEN_DAY_REWARD));

  // The time arrives while the game is running, and the question is put again when the stage
  // select is next entered.
  game.host.SetNetworkTimeMs(1700000000000ull);
  VisitStageAgain();
  EXPECT_TRUE(Shown(SCREEN_DAY_REWARD)) << "asked again on the next visit";
}

}  // namespace
