// The rewarded-video offer and the share reward page: what opens them, what
// a press pays at once and what only a watched video pays, and which video
// pays lives and which coins.

#include "core/audio_manager.h"
#include "engine/draw/sprite.h"
#include "gui/gui_reward_layer.h"
#include "gui/gui_video_layer.h"
#include "gui/menu_anim_item.h"
#include "platform/host_callbacks.h"
#include "screen_support.h"

namespace {

// Equals 10,000 s. The offer compares times in unsigned seconds, so the start has to exceed the
// longest wait tested: 10,000 - 3,601 leaves 6,399 instead of wrapping round.
constexpr uint64_t kMachineStartMs = 10000ull * 1000;  // well past the first hour

// Runs the real game against a scripted host. The host's clocks and answers are in place before
// launch, so the first frames already see them. A test then moves between the stage select and the
// share page, since returning to the stage select is what brings up the offer, and plays the
// host's part by reporting a video's end through WatchedToTheEnd.
class VideoShareTest : public screens::ScreenTest {
 protected:
  void BeforeLaunch() override {
    game.host.SetNetworkTimeMs(0);  // no daily reward in the way
    game.host.SetMachineTimeMs(kMachineStartMs);
    // A handler instead of a fixed answer: it reads videoReady at each call, so a test can change
    // the flag in the middle of a game.
    game.host.SetHandler(kHostEngineActive, "IsVideoADReady", "()Z",
                         [this](std::span<const HostArg>) { return HostResult(videoReady); });
    game.host.SetAnswer(kHostEngineActive, "ShowVideoAD", "()V", std::monostate{});
    game.host.SetAnswer(kHostTulmoKernel, "OpenSNSUrl", "(I)V", std::monostate{});
  }

  eng::Node* Screen(_eScreen screen) { return Gui().GetScreen(screen); }
  CGuiRewardLayer& SharePage() { return *Gui().GetRewardLayer(); }
  uint32_t Now() { return gMain->GetMachineTime(); }
  void Tap(eng::Node* button) {
    game.runner.Tap(screens::CentreOf(button));
  }
  // A failed assertion here returns from this helper only, and the calling test goes on. Pass 1
  // for `frames` to look at the state right after the press.
  void TapOn(_eScreen screen, const char* frame, int frames = screens::kEntranceFrames) {
    ASSERT_TRUE(screens::TapButton(game, Screen(screen), frame)) << frame;
    Frames(frames);
  }
  // Stage select -> share reward page (no promotion entry is at hand).
  void OpenSharePage() {
    TapOn(SCREEN_STAGE, "Upgrade_Btn_Free_Background.png");
    ASSERT_TRUE(Shown(SCREEN_REWARD));
  }
  // The title bar's back button on a page other than the stage select.
  void BackToStage() {
    TapOn(SCREEN_TITLE, "Level_Btn_Back.png");
    ASSERT_TRUE(Shown(SCREEN_STAGE));
  }
  // The report is queued, so it takes a frame to reach the game. A `result` of 1 means watched to
  // the end, 0 means broken off.
  void WatchedToTheEnd(int result = 1) {
    QueueVideoAdCompleted(result);
    Frames(1);
  }
  // Counts since launch or since the last ClearCalls, whichever is later.
  size_t VideosAsked() { return game.host.CallsTo("ShowVideoAD").size(); }

  bool videoReady = true;
};

TEST_F(VideoShareTest, OutOfLivesYesClosesAtOnceAndOnlyAWatchedVideoPaysTwoLives) {
  User().lives = 0;
  EnterStageFromMenu();
  OpenSharePage();
  // Cleared here so that the HideAd found below can only come from the return to the stage select.
  game.host.ClearCalls();
  BackToStage();
  ASSERT_TRUE(Shown(SCREEN_VIDEO)) << "no lives, a video ready, the last one long ago";
  EXPECT_TRUE(Gui().IsDlgLayerShow());
  EXPECT_FALSE(game.host.CallsTo("HideAd").empty()) << "the banner goes while the offer is up";

  // The dim takes the touches of the pages below it.
  TapOn(SCREEN_TITLE, "Level_Btn_Upgrade.png");
  // The tap was really sent: TapButton asks only whether the button is visible, not whether
  // something covers it.
  EXPECT_FALSE(Shown(SCREEN_UPGRADE));
  EXPECT_TRUE(Shown(SCREEN_VIDEO));

  // TapButton is used directly because TapOn would run 40 more frames, and the next check is about
  // the state straight after the tap.
  ASSERT_TRUE(screens::TapButton(game, Screen(SCREEN_VIDEO), "Shop_Btn_Yes.png"));
  EXPECT_FALSE(Shown(SCREEN_VIDEO)) << "hidden in the same frame, before the video plays";
  EXPECT_EQ(VideosAsked(), 1u);
  // This flag decides what a finished video pays: 1 for lives, 0 for coins.
  EXPECT_EQ(User().videoRewardIsLives, 1);
  EXPECT_EQ(screens::ReadSavedProfile(game).videoRewardIsLives, 1) << "saved before the video";
  EXPECT_EQ(User().lives, 0u) << "nothing before the host reports the video watched";

  WatchedToTheEnd(0);
  EXPECT_EQ(User().lives, 0u) << "a video not watched to the end pays nothing";
  // The broken-off report leaves the choice of reward standing, so a later full one still pays the
  // two lives.
  WatchedToTheEnd();
  EXPECT_EQ(User().lives, 2u);
  EXPECT_EQ(User().lastVideoRewardTime, Now());
}

TEST_F(VideoShareTest, TheOfferNeedsNoLivesAVideoAndAnHourSinceTheLast) {
  // The first case meets every condition, and each later one spoils just one of them. The wait is
  // a strict comparison: 3,601 s passes, 3,600 s does not.
  struct Case {
    const char* what;
    uint32_t lives;
    uint32_t secondsSinceVideo;
    bool ready;
    bool offered;
  } cases[] = {
      {"no lives, 3601 s, a video ready", 0, 3601, true, true},
      {"exactly an hour is not enough", 0, 3600, true, false},
      {"one life left", 1, 3601, true, false},
      {"no video ready", 0, 3601, false, false},
  };
  EnterStageFromMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenSharePage();
    // Set while the share page is up, because the conditions are judged on the way back to the
    // stage select.
    User().lives = c.lives;
    User().lastVideoRewardTime = Now() - c.secondsSinceVideo;
    videoReady = c.ready;
    BackToStage();
    EXPECT_EQ(Shown(SCREEN_VIDEO), c.offered);
    // An offer left open would take the next round's tap on the stage select, and OpenSharePage
    // would fail.
    if (Shown(SCREEN_VIDEO)) TapOn(SCREEN_VIDEO, "Shop_Btn_Close.png");
  }
}

TEST_F(VideoShareTest, CloseAsksForNoVideo) {
  User().lives = 0;
  EnterStageFromMenu();
  OpenSharePage();
  BackToStage();
  ASSERT_TRUE(Shown(SCREEN_VIDEO));
  // Earlier taps may have clicked too, so only the difference counts.
  const size_t clicks = game.audio->CountCalls(eng::AudioCallKind::PlayEffect, kSoundClick);
  TapOn(SCREEN_VIDEO, "Shop_Btn_Close.png", 1);
  EXPECT_FALSE(Shown(SCREEN_VIDEO));
  EXPECT_TRUE(Shown(SCREEN_STAGE));
  EXPECT_EQ(VideosAsked(), 0u);
  EXPECT_EQ(User().videoRewardIsLives, 0);
  EXPECT_EQ(game.audio->CountCalls(eng::AudioCallKind::PlayEffect, kSoundClick), clicks + 1);
}

TEST_F(VideoShareTest, EachFollowAndTheReviewPayFiveHundredOnce) {
  // A card's number, its saved flag and its page are separate numberings: card 4 keeps its mark in
  // flag 3, and card 2 opens page 0.
  struct Card {
    int card;
    int flag;
    int snsPage;  // OpenSNSUrl argument; -1: no host call (rating)
  } cards[] = {{2, 2, 0}, {0, 0, 1}, {1, 1, 2}, {4, 3, -1}};
  EnterStageFromMenu();
  OpenSharePage();
  int32_t coins = User().coins;
  for (const Card& c : cards) {
    SCOPED_TRACE("card " + std::to_string(c.card));
    // Leaves only this card's calls to be counted below.
    game.host.ClearCalls();
    CMenuAnimItem* button = SharePage().GetCardButton(c.card);
    ASSERT_TRUE(button->IsEffectivelyVisible());
    Tap(button);
    EXPECT_EQ(User().coins, coins + 500) << "paid at the press";
    EXPECT_EQ(User().shareRewardTaken[c.flag], 1);
    EXPECT_EQ(screens::ReadSavedProfile(game).shareRewardTaken[c.flag], 1);
    std::vector<CScriptedHost::Call> opened = game.host.CallsTo("OpenSNSUrl");
    if (c.snsPage < 0) {
      EXPECT_TRUE(opened.empty());
    } else {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(std::get<int32_t>(opened[0].args[0]), c.snsPage);
    }
    EXPECT_FALSE(button->IsVisible());
    EXPECT_TRUE(SharePage().GetCardTick(c.card)->IsVisible());
    // Tap aims at the box without asking for visibility, so it still reaches the spot of a hidden
    // button, where TapButton would refuse.
    Tap(button);  // where the button was
    EXPECT_EQ(User().coins, coins + 500) << "a card pays once";
    // Starts the next card from the actual balance, so one wrong payment does not fail the cards
    // after it.
    coins = User().coins;
  }

  BackToStage();
  OpenSharePage();
  for (const Card& c : cards) {
    EXPECT_FALSE(SharePage().GetCardButton(c.card)->IsVisible()) << "card " << c.card << " on a later visit";
    EXPECT_TRUE(SharePage().GetCardTick(c.card)->IsVisible()) << "card " << c.card << " on a later visit";
  }
}

TEST_F(VideoShareTest, TheVideoCardPaysCoinsForEveryWatchedVideo) {
  EnterStageFromMenu();
  OpenSharePage();
  // Held across visits, which relies on the page keeping its buttons when it is left and shown
  // again.
  CMenuAnimItem* video = SharePage().GetCardButton(CGuiRewardLayer::kVideoCard);
  const uint32_t lives = User().lives;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(video->IsEffectivelyVisible()) << "offered again on each visit with a video ready";
    // Set to the opposite value first, so the 0 expected after the tap must have been written by
    // the press.
    User().videoRewardIsLives = 1;
    const int32_t coins = User().coins;
    Tap(video);
    EXPECT_EQ(User().videoRewardIsLives, 0);
    EXPECT_FALSE(video->IsVisible());
    EXPECT_TRUE(SharePage().GetCardTick(CGuiRewardLayer::kVideoCard)->IsVisible());
    EXPECT_EQ(User().coins, coins) << "nothing at the press";
    WatchedToTheEnd();
    EXPECT_EQ(User().coins, coins + 500);
    EXPECT_EQ(User().lives, lives) << "never lives";
    BackToStage();
    OpenSharePage();
  }

  // No video ready: the card is left as it was and a press does nothing.
  videoReady = false;
  BackToStage();
  OpenSharePage();
  // The last visit with a video ready showed the card, and a visit without one does not touch it.
  EXPECT_TRUE(video->IsVisible()) << "kept from the last show";
  game.host.ClearCalls();
  Tap(video);
  EXPECT_EQ(VideosAsked(), 0u);
  EXPECT_TRUE(video->IsVisible());
}

TEST_F(VideoShareTest, AVideoFromTheTitleBarAfterTheCardsPaysLives) {
  EnterStageFromMenu();
  OpenSharePage();
  // This video is asked for but never reported finished, so its choice of coins is still pending
  // when the title bar asks for another.
  Tap(SharePage().GetCardButton(CGuiRewardLayer::kVideoCard));
  EXPECT_EQ(User().videoRewardIsLives, 0);
  TapOn(SCREEN_TITLE, "Level_Btn_Video.png", 1);
  EXPECT_EQ(User().videoRewardIsLives, 1);
  EXPECT_EQ(VideosAsked(), 2u);

  const int32_t coins = User().coins;
  const uint32_t lives = User().lives;
  // One report for two requests: the latest press decides, so it pays two lives and no coins.
  WatchedToTheEnd();
  EXPECT_EQ(User().lives, lives + 2) << "the title bar's video pays lives";
  EXPECT_EQ(User().coins, coins);
}

}  // namespace
