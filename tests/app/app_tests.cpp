// The application core through the real GameApplication: loading, the
// screen manager, the lives clock repair, the host rewards and the sound
// switches.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/audio_manager.h"
#include "engine/core/director.h"
#include "engine/draw/label_bmfont.h"
#include "engine/scene/scene.h"
#include "gui/gui_loading_layer.h"
#include "gui/menu_anim_item.h"
#include "platform/host_callbacks.h"
#include "support/game_harness.h"
#include "table/world_layer.h"

namespace {

using eng::AudioCallKind;

// The rate is the smaller of width / 960 and height / 640, so the whole 960x640 design fits the
// view. For 1920x1080 the ratios are 2.0 and 1.6875, and the height decides; for 800x600 they are
// 0.833 and 0.9375, and the width decides.
TEST(Launch, ViewRateFollowsTheSmallerRatio) {
  struct Case {
    eng::Size view;
    float rate;
  } cases[] = {{{960, 640}, 1.f}, {{1920, 1080}, 1.6875f}, {{800, 600}, 800.f / 960.f}};
  for (const Case& c : cases) {
    GameHarness game(c.view);
    game.Launch();
    EXPECT_FLOAT_EQ(gViewRate, c.rate) << c.view.width << "x" << c.view.height;
    EXPECT_EQ(eng::Director::Instance().GetAnimationInterval(), 1.0 / 60.0);
  }
}

// Loading is stepped by frames, so the test samples the percentage after each one. Launch alone
// leaves it at 50 with nothing preloaded, which the checks before the loop pin down.
TEST(Loading, PercentRisesAndTheScreensAppearAtTheEnd) {
  GameHarness game;
  game.Launch();
  ASSERT_NE(g_pGameKernel, nullptr);
  EXPECT_EQ(game.Data().GetLoadingPercent(), 50.f) << "before the first step";
  EXPECT_FALSE(game.Loaded());
  EXPECT_EQ(game.audio->CountCalls(AudioCallKind::Preload), 0u) << "nothing preloaded before the end";

  std::vector<float> seen;
  // The cap of 20 frames turns a stalled load into a failed assertion below instead of an endless
  // loop.
  for (int frame = 0; frame < 20 && !game.Loaded(); ++frame) {
    game.runner.StepFrames(1);
    seen.push_back(game.Data().GetLoadingPercent());
  }
  ASSERT_TRUE(game.Loaded());
  // Equal neighbours are allowed, since a step may leave the percentage where it was; a fall is
  // what fails.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_EQ(seen.back(), 100.f);
  // The counts are exact, so a second pass through the final loading step would show up as doubled
  // preloads or music starts.
  EXPECT_EQ(game.audio->CountCalls(AudioCallKind::Preload), 12u);
  EXPECT_EQ(game.audio->CountCalls(AudioCallKind::PlayMusic, kMusicMenu), 1u);
  EXPECT_EQ(eng::SpriteFrameCache::Instance().GetMissCount(), 0) << "every loading frame exists";

  // The loading screen goes in the frame the screens are built; one forced ad.
  EXPECT_FALSE(game.Gui().GetLoadingLayer()->IsVisible());
  EXPECT_EQ(game.host.CallsTo("ShowFullSceneAd").size(), 1u);
}

TEST(Loading, LevelFromTheCommandLineStartsWhenLoadingEnds) {
  // The start level is set through a static call, before the harness exists, because it is
  // consumed when loading ends.
  CGuiManager::SetStartLevelAfterLoading(3);
  GameHarness game;
  game.LaunchAndLoad();
  // Reset before the assertion, which returns from the test when it fails. A level left set here
  // would make later tests in the same process open on the table instead of the main menu.
  CGuiManager::SetStartLevelAfterLoading(-1);
  ASSERT_NE(GameWorld(), nullptr);
  EXPECT_TRUE(GameWorld()->IsVisible());
}

TEST(ScreenManager, BackKeyOnTheTableDoesNothing) {
  GameHarness game;
  game.LaunchAndLoad();
  game.Gui().StartGame(0);
  // Starting the game may itself call the host, so the record is emptied to leave just what the
  // back key causes.
  game.host.ClearCalls();
  game.runner.Back();
  game.runner.StepFrames(1);
  EXPECT_TRUE(GameWorld()->IsVisible());
  EXPECT_TRUE(game.host.CallsTo("ShowQuitAd").empty());
}

// The same key is tried on the main menu and then on two pages opened over it. The pages are
// opened through member pointers so that both run the same checks.
TEST(ScreenManager, BackKeyAsksToQuitOnlyFromTheMainMenu) {
  GameHarness game;
  game.LaunchAndLoad();
  ASSERT_TRUE(game.Gui().GetScreen(SCREEN_MENU)->IsVisible()) << "the game opens on the main menu";
  EXPECT_FALSE(game.Gui().GetLoadingLayer()->IsVisible());
  game.runner.Back();
  EXPECT_EQ(game.host.CallsTo("ShowQuitAd").size(), 1u);

  struct Page {
    const char* name;
    void (CGuiManager::*show)();
    _eScreen screen;
  } pages[] = {{"upgrade", &CGuiManager::ShowUpgradelayer, SCREEN_UPGRADE},
               {"share reward", &CGuiManager::ShowRewardLayer, SCREEN_REWARD}};
  for (const Page& page : pages) {
    (game.Gui().*page.show)();
    // The back key on the main menu has already recorded one ShowQuitAd, and without this clearing
    // the emptiness check below would see it.
    game.host.ClearCalls();
    game.runner.Back();
    EXPECT_TRUE(game.host.CallsTo("ShowQuitAd").empty()) << page.name;
    EXPECT_TRUE(game.Gui().GetScreen(page.screen)->IsVisible()) << page.name << " stays";
  }
}

// Lives clock repair, with now = machine seconds of the scripted host.
TEST(Lives, ClockRepairCases) {
  GameHarness game;
  game.LaunchAndLoad();
  uint32_t now = game.app->PlatformGetMachineRealTime();
  _stUserData& user = game.Data().GetUserData();

  // Two lives, the next one due 700 s ago: two periods credited (4 lives),
  // the next due at T + 600; the frame update then adds the fifth.
  user.lives = 2;
  // A life takes 300 s, so 700 s hold two whole periods and the due time moves to t + 600. That is
  // still 100 s in the past, which is why a single frame adds the fifth life and, with the lives
  // full, clears the pending time.
  uint32_t t = now - 700;
  user.nextLifeTime = t;
  game.app->SycnMachineTime();
  EXPECT_EQ(user.lives, 4u);
  EXPECT_EQ(user.nextLifeTime, t + 600);
  game.runner.StepFrames(1);
  EXPECT_EQ(user.lives, 5u);
  EXPECT_EQ(user.nextLifeTime, 0u);

  // Clock set back: the pending time lies 301 s ahead.
  now = game.app->PlatformGetMachineRealTime();
  // A pending life can be at most 300 s away, so 301 s is the smallest lead that proves the clock
  // was moved. The repair then fills the lives to five and drops both stored times; 77 is just a
  // nonzero value that makes the reset visible.
  user.lives = 1;
  user.nextLifeTime = now + 301;
  user.lastVideoRewardTime = 77;
  game.app->SycnMachineTime();
  EXPECT_EQ(user.lives, 5u);
  EXPECT_EQ(user.nextLifeTime, 0u);
  EXPECT_EQ(user.lastVideoRewardTime, 0u);

  // Seven lives from rewards with a pending time: nothing added.
  user.lives = 7;
  // By time alone 1000 s would be worth three lives, but a count already above five is neither
  // raised nor cut back to five.
  user.nextLifeTime = now - 1000;
  game.app->SycnMachineTime();
  EXPECT_EQ(user.lives, 7u);
}

TEST(Lives, ASpentLifeComesBackAfterFiveMinutes) {
  GameHarness game;
  game.LaunchAndLoad();
  _stUserData& user = game.Data().GetUserData();
  ASSERT_EQ(user.lives, 5u);
  // Losing a life from a full set starts the clock, with the due time one 300 s period ahead.
  game.Data().OnLoseLife();
  EXPECT_EQ(user.lives, 4u);
  uint32_t due = user.nextLifeTime;
  EXPECT_EQ(due, game.app->GetMachineTime() + 300);
  // Moving the host clock credits nothing by itself; the life is added by the frame update that
  // follows. The two advances test both sides of the limit: 299 s is too early and 300 s is
  // enough.
  game.host.AdvanceMs(299 * 1000);
  game.runner.StepFrames(1);
  EXPECT_EQ(user.lives, 4u);
  game.host.AdvanceMs(1000);
  game.runner.StepFrames(1);
  EXPECT_EQ(user.lives, 5u);
  EXPECT_EQ(user.nextLifeTime, 0u);
}

TEST(HostRewards, VideoAndFriendListPayAsTheyShould) {
  GameHarness game;
  game.LaunchAndLoad();
  _stUserData& user = game.Data().GetUserData();
  // This profile field selects what a finished video pays: two lives when it is 1, 500 coins when
  // it is 0. Each payment must leave the other balance alone.
  user.videoRewardIsLives = 1;
  game.app->OnVideoADCompleted();
  EXPECT_EQ(user.lives, 7u);
  EXPECT_EQ(user.coins, 0);
  user.videoRewardIsLives = 0;
  game.app->OnVideoADCompleted();
  EXPECT_EQ(user.coins, 500);
  EXPECT_EQ(user.lastVideoRewardTime, game.app->GetMachineTime());

  game.app->OnFacebookFetchSuccess();
  game.app->OnFacebookFetchSuccess();
  // The video raised five lives to seven and the first fetch adds ten, giving 17. A second payment
  // would give 27.
  EXPECT_EQ(user.lives, 17u) << "the friend-list bonus is paid once";
}

// A video watched or a friend list fetched before the first frame: the host
// callbacks wait until the profile has been read, then pay into it once.
// They used to run first, on the blank new-player record, and save it over
// the player's file.
TEST(HostRewards, CallbacksQueuedBeforeTheFirstFrameKeepTheSavedProfile) {
  struct Case {
    const char* name;
    bool friendsBonusTaken;
    // Both profiles start with three lives. The friend-list bonus adds ten if it has not been
    // taken, so the second case ends at 13 and the first stays at 3.
    uint32_t lives;  // after loading
  } cases[] = {{"friends bonus already taken", true, 3}, {"friends bonus not taken yet", false, 13}};
  for (const Case& c : cases) {
    // The callback queue is not owned by a game object, so anything left by an earlier test or
    // case would be paid into this profile.
    RunHostCallbacks();  // nothing left over
    GameHarness game;
    _stUserData saved = _stUserData::NewPlayer();
    saved.coins = 777;
    saved.lives = 3;
    for (int level = 0; level < 20; ++level) saved.levelStars[level] = 3;
    saved.friendsBonusTaken = c.friendsBonusTaken ? 1 : 0;
    {
      // The inner block closes the stream, so the whole record is on disk before the launch reads
      // it. The file is the raw bytes of the structure.
      std::ofstream file(game.dataDir + "/user.dat", std::ios::binary);
      file.write(reinterpret_cast<const char*>(&saved), sizeof saved);
    }
    QueueVideoAdCompleted(1);  // before the game exists
    game.Launch();
    QueueFacebookFetchSuccess();  // before the first frame
    QueueVideoAdCompleted(1);
    for (int frame = 0; frame < 60 && !game.Loaded(); ++frame) game.runner.StepFrames(1);
    ASSERT_TRUE(game.Loaded()) << c.name;
    const _stUserData& user = game.Data().GetUserData();
    // One video was queued before the game existed and one after the launch, so the coins must
    // reach 777 + 1000 = 1777. A blank profile would give 1000, and a lost callback 1277.
    EXPECT_EQ(user.coins, 777 + 2 * 500) << c.name << ": two videos paid into the saved coins";
    EXPECT_EQ(user.lives, c.lives) << c.name;
    EXPECT_EQ(user.levelStars[19], 3) << c.name << ": stars kept";
    // Levels 0 to 19 were saved with stars; level 20 must keep the new-player value of -1.
    EXPECT_EQ(user.levelStars[20], -1) << c.name;
    EXPECT_EQ(user.friendsBonusTaken, 1) << c.name;
    // The file is read back as well, because a correct record in memory does not show that the
    // rewards were saved.
    std::ifstream file(game.dataDir + "/user.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), sizeof(_stUserData)) << c.name;
    _stUserData onDisk;
    std::memcpy(&onDisk, bytes.data(), sizeof onDisk);
    EXPECT_EQ(onDisk.coins, user.coins) << c.name << ": saved";
    EXPECT_EQ(onDisk.lives, user.lives) << c.name << ": saved";
    EXPECT_EQ(std::memcmp(onDisk.levelStars, saved.levelStars, sizeof saved.levelStars), 0) << c.name;
  }
}

// Coins and lives stop at the largest value the profile holds instead of
// wrapping round (UBSan reported the coins; the lives went back to 0).
TEST(HostRewards, RewardsNearTheLimitSaturate) {
  GameHarness game;
  game.LaunchAndLoad();
  _stUserData& user = game.Data().GetUserData();
  // Only 100 coins of room are left for a reward of 500, so the first video already has to stop at
  // the limit and the second must leave it there.
  user.coins = 2147483647 - 100;
  user.videoRewardIsLives = 0;
  game.app->OnVideoADCompleted();
  EXPECT_EQ(user.coins, 2147483647);
  game.app->OnVideoADCompleted();
  EXPECT_EQ(user.coins, 2147483647);

  // Two lives still fit, which moves the count from 5 below the limit to 3 below it. The ten lives
  // of the friend list then no longer fit.
  user.lives = 4294967295u - 5;
  user.videoRewardIsLives = 1;
  game.app->OnVideoADCompleted();
  EXPECT_EQ(user.lives, 4294967295u - 3);
  game.app->OnFacebookFetchSuccess();
  EXPECT_EQ(user.lives, 4294967295u) << "ten more lives stop at the top";
}

TEST(HostRewards, InstallRewardPaysOncePerPackage) {
  GameHarness game;
  game.LaunchAndLoad();
  _stUserData& user = game.Data().GetUserData();
  ProfileTextSet(user.pendingInstallApp, "com.example.other");
  // The scripted host answers by class, method and JNI signature; this signature takes a string
  // and returns a boolean.
  game.host.SetAnswer("com/engine/TulmoKernel", "HasApp", "(Ljava/lang/String;)Z", false);
  game.app->TestTulmoAdInstallReward();
  EXPECT_EQ(user.coins, 0) << "not installed yet: nothing, still pending";
  EXPECT_FALSE(ProfileTextIsEmpty(user.pendingInstallApp));

  game.host.SetAnswer("com/engine/TulmoKernel", "HasApp", "(Ljava/lang/String;)Z", true);
  // The reward is not requested directly here: coming back to the foreground must run the check,
  // as when the player returns from installing the app.
  game.runner.EnterBackground();
  game.runner.EnterForeground();
  EXPECT_EQ(user.coins, 1000);
  EXPECT_TRUE(ProfileTextIsEmpty(user.pendingInstallApp));
  EXPECT_TRUE(game.app->IsInMyInstallRewardAppList("com.example.other"));
  EXPECT_FALSE(game.app->IsInMyInstallRewardAppList(""));
  // The pending name is empty after the payment, so repeating the check must pay nothing.
  game.app->TestTulmoAdInstallReward();
  EXPECT_EQ(user.coins, 1000);
}

TEST(Audio, SwitchesFromTheProfileApplyAtTheEndOfLoading) {
  GameHarness game;
  game.Launch();
  _stUserData& user = game.Data().GetUserData();
  // The profile is read in the first step; set the switches right after it.
  game.runner.StepFrames(1);
  // The switches must be set before loading ends, since that is when they are applied to the music
  // and effects.
  user.musicMuted = 1;
  user.soundMuted = 1;
  for (int i = 0; i < 20 && !game.Loaded(); ++i) game.runner.StepFrames(1);
  ASSERT_TRUE(game.Loaded());
  EXPECT_EQ(game.audio->CountCalls(AudioCallKind::PauseMusic), 1u) << "started, then paused at once";
  EXPECT_EQ(game.audio->GetEffectsVolume(), 0.f);

  CAudioManager::SetSoundMuted(false);
  EXPECT_EQ(game.audio->GetEffectsVolume(), 1.f);
  CAudioManager::SetMusicMuted(false);
  // Muting pauses the music instead of stopping it, so unmuting has to resume the same playback; a
  // second PlayMusic would start it over.
  EXPECT_EQ(game.audio->CountCalls(AudioCallKind::ResumeMusic), 1u);
  EXPECT_EQ(game.audio->CountCalls(AudioCallKind::PlayMusic), 1u) << "unmuting replays nothing";
}

TEST(Background, StopsTheFrameLoopAndPausesMusic) {
  GameHarness game;
  game.LaunchAndLoad();
  game.runner.EnterBackground();
  EXPECT_FALSE(eng::Director::Instance().IsAnimating());
  // More than one pause is accepted here, whereas the return to the foreground below must resume
  // exactly once.
  EXPECT_GE(game.audio->CountCalls(AudioCallKind::PauseMusic), 1u);
  game.runner.EnterForeground();
  EXPECT_TRUE(eng::Director::Instance().IsAnimating());
  EXPECT_EQ(game.audio->CountCalls(AudioCallKind::ResumeMusic), 1u);
}

TEST(Buttons, PressAnimationReturnsToTheViewRate) {
  GameHarness game(eng::Size{1440, 960});  // gViewRate 1.5
  game.LaunchAndLoad();
  ASSERT_FLOAT_EQ(gViewRate, 1.5f);
  OrraLayer* layer = game.Gui().GetLoadingLayer();
  struct Case {
    float scale;
    float pressed;
  } cases[] = {{1.f, 1.47f}, {0.8f, 1.47f}};
  for (const Case& c : cases) {
    CMenuAnimItem* item = layer->AddMenuItem("Common_Image_Background.png", "Common_Image_Background.png",
                                             nullptr, nullptr, {100, 100}, MENU_ANIM_EFFECT_SHRINK, c.scale);
    ASSERT_NE(item, nullptr);
    layer->AddChild(item);
    EXPECT_FLOAT_EQ(item->GetScaleX(), c.scale * 1.5f);
    EXPECT_EQ(item->GetDisabledImage(), nullptr);
    item->Selected();
    // Twelve frames are 0.2 s at 60 frames a second, enough for the press or release animation to
    // finish before the scale is read.
    game.runner.StepFrames(12);
    EXPECT_NEAR(item->GetScaleX(), c.pressed, 1e-4) << "built at " << c.scale;
    item->Unselected();
    game.runner.StepFrames(12);
    EXPECT_NEAR(item->GetScaleX(), 1.5f, 1e-4) << "built at " << c.scale;
    item->RemoveFromParent();
  }
}

TEST(Labels, AreCentredWhateverTheirLength) {
  GameHarness game;
  game.LaunchAndLoad();
  OrraLayer* layer = game.Gui().GetLoadingLayer();
  // A short and a long text are placed at the same point; a label anchored at its left edge would
  // move its centre with the length.
  for (const char* text : {"1", "LEVEL 120"}) {
    eng::LabelBMFont* label = layer->AddLabel(layer, "Rez/fonts/AGB30.fnt", text, {300, 200});
    ASSERT_NE(label, nullptr);
    eng::Rect box = label->GetBoundingBox();
    EXPECT_NEAR(box.MidX(), 300.f, 0.5f) << text;
    EXPECT_NEAR(box.MidY(), 200.f, 0.5f) << text;
    // An empty box could also have the right centre, so the width is checked too.
    EXPECT_GT(box.size.width, 0.f) << text;
    label->RemoveFromParent();
  }
}

}  // namespace
