// The main menu: the music and sound switch pairs kept in the profile, the
// login button, sharing, and presses while a dialog is up.

#include <memory>
#include <optional>

#include "core/audio_manager.h"
#include "engine/backends/null/audio_null.h"
#include "gui/gui_menu.h"
#include "gui/gui_stage_layer.h"
#include "gui/menu_anim_item.h"
#include "screens_fixture.h"

namespace {

using eng::AudioCallKind;
using screens::FindButton;

// Drives the main menu of a headless game by simulated taps and direct callback calls, then checks
// what each press left behind: the flags in the live profile, the bytes of user.dat, the shown
// buttons, and the recorded audio and host calls. Tests on the fixture get a new game that has
// already settled on the menu. The restart test builds two games itself, because it carries the
// saved file from one to the next. Host answers are set by hand, and one frame is stepped before
// the menu is checked against them.
class MainMenu : public screens::ScreensTest {};

struct Switch {
  const char* on;
  const char* off;
  // Checked against the raw file, so a flag that moves within the saved layout fails here even if
  // the game can still read it back.
  size_t offset;  // of the flag in user.dat
  // The flag means muted, the reverse of the button: 0 while the `on` picture shows, 1 while the
  // `off` picture shows.
  uint8_t _stUserData::*flag;
};
// The last picture name has a zero where the music one has a capital O. FindButton compares whole
// names, so the spelling must stay exactly as it is.
constexpr Switch kSwitches[] = {
    {"Login_Btn_MusicOn.png", "Login_Btn_Music_Off.png", 1089, &_stUserData::musicMuted},
    {"Login_Btn_Sound_On.png", "Login_Btn_Sound_0ff.png", 1088, &_stUserData::soundMuted},
};

TEST_F(MainMenu, EachSwitchShowsOneButtonOfItsPairAndFlipsIt) {
  for (const Switch& sw : kSwitches) {
    ASSERT_NE(FindButton(sw.on), nullptr) << sw.on;
    EXPECT_EQ(FindButton(sw.off), nullptr) << sw.off << " hidden while on";

    // TapButton steps a single frame, so the flag, the file and the button pair must all have
    // changed by the end of it.
    TapButton(sw.on);
    EXPECT_EQ(User().*sw.flag, 1) << sw.on;
    EXPECT_EQ(SavedProfile().at(sw.offset), 1) << sw.on;
    EXPECT_EQ(FindButton(sw.on), nullptr) << sw.on;
    ASSERT_NE(FindButton(sw.off), nullptr) << sw.off;

    TapButton(sw.off);
    EXPECT_EQ(User().*sw.flag, 0) << sw.off;
    EXPECT_EQ(SavedProfile().at(sw.offset), 0) << sw.off;
    EXPECT_NE(FindButton(sw.on), nullptr) << sw.on;
    EXPECT_EQ(FindButton(sw.off), nullptr) << sw.off;
  }
  // Turning music off and on again gives one pause and one resume; the sound switch must add none.
  EXPECT_EQ(game.audio->CountCalls(AudioCallKind::PauseMusic), 1u);
  EXPECT_EQ(game.audio->CountCalls(AudioCallKind::ResumeMusic), 1u);
  const auto& calls = game.audio->GetCalls();
  std::vector<float> volumes;
  for (const eng::AudioCall& call : calls) {
    if (call.kind == AudioCallKind::SetEffectsVolume) volumes.push_back(call.volume);
  }
  // Guards the index below: with fewer than two entries, size() - 2 would wrap around. Just the
  // last two volumes count, 0 for the mute and 1 for the unmute, whatever was set earlier.
  ASSERT_GE(volumes.size(), 2u);
  EXPECT_EQ(volumes[volumes.size() - 2], 0.f);
  EXPECT_EQ(volumes.back(), 1.f);
  // Two switches tapped twice each give four clicks, so the taps that mute and unmute the sound
  // request their click as well.
  EXPECT_EQ(EffectCount(kSoundClick), 4u);
}

TEST(MainMenuRestart, SwitchesSurviveARestart) {
  std::vector<char> saved;
  {
    // The block ends the first game before the second is built. FindButton searches the running
    // scene of the one Director, so the two games must not overlap.
    GameHarness first;
    ASSERT_NO_FATAL_FAILURE(first.LaunchAndLoad());
    first.runner.StepFrames(2 * screens::kSecond);
    for (const char* frame : {"Login_Btn_MusicOn.png", "Login_Btn_Sound_On.png"}) {
      eng::MenuItemImage* button = FindButton(frame);
      ASSERT_NE(button, nullptr) << frame;
      first.runner.Tap(screens::MiddleOf(button));
      first.runner.StepFrames(1);
    }
    std::ifstream in(first.dataDir + "/user.dat", std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A file that could not be opened reads as empty and stops the test here.
  ASSERT_EQ(saved.size(), kUserDataSize);

  GameHarness second;
  {
    // Written before launch, so that loading finds it; the inner block closes the stream and
    // flushes the bytes first.
    std::ofstream out(second.dataDir + "/user.dat", std::ios::binary);
    out.write(saved.data(), static_cast<std::streamsize>(saved.size()));
  }
  ASSERT_NO_FATAL_FAILURE(second.LaunchAndLoad());
  second.runner.StepFrames(1);
  EXPECT_EQ(second.Data().GetUserData().musicMuted, 1);
  EXPECT_EQ(second.Data().GetUserData().soundMuted, 1);
  EXPECT_NE(FindButton("Login_Btn_Music_Off.png"), nullptr);
  EXPECT_NE(FindButton("Login_Btn_Sound_0ff.png"), nullptr);
  EXPECT_EQ(FindButton("Login_Btn_MusicOn.png"), nullptr);
  EXPECT_EQ(FindButton("Login_Btn_Sound_On.png"), nullptr);
}

TEST_F(MainMenu, ADialogLetsPlayAndTheSwitchesOnlyClick) {
  ASSERT_NE(Gui().GetScreen(SCREEN_VIDEO), nullptr) << "the video offer was not made";
  Gui().ShowVideoLayer();
  Step();
  ASSERT_TRUE(Gui().IsDlgLayerShow());
  // Searched under the menu alone, so a button of the dialog with the same picture can't be
  // picked.
  eng::MenuItemImage* play = FindButton("Login_Btn_Play.png", Gui().GetMenu());
  eng::MenuItemImage* music = FindButton("Login_Btn_MusicOn.png", Gui().GetMenu());
  ASSERT_TRUE(play && music);
  // Pressed directly: the dialog may lie over the buttons.
  const size_t clicks = EffectCount(kSoundClick);
  Gui().GetMenu()->CallbackPlay(play);
  Gui().GetMenu()->CallbackMusicOn(music);
  Gui().GetMenu()->CallbackSoundOn(nullptr);
  Gui().GetMenu()->CallbackFacebook(nullptr);
  // Each of the four refused presses still clicks, including the two with a null sender, while
  // screen, flags and login stay untouched.
  EXPECT_EQ(EffectCount(kSoundClick), clicks + 4);
  EXPECT_FALSE(Gui().GetStageLayer()->IsVisible());
  EXPECT_EQ(User().musicMuted, 0);
  EXPECT_EQ(User().soundMuted, 0);
  EXPECT_TRUE(game.host.CallsTo("C2JFBLogin").empty());
  // More games still works under a dialog.
  Gui().GetMenu()->CallbackMoreGame(nullptr);
  EXPECT_EQ(game.host.CallsTo("ShowMoreGames").size(), 1u);
}

TEST_F(MainMenu, PlayOpensTheStageSelectWithTheTitleBar) {
  TapButton("Login_Btn_Play.png");
  EXPECT_TRUE(Gui().GetStageLayer()->IsVisible());
  EXPECT_TRUE(Gui().GetScreen(SCREEN_TITLE)->IsVisible());
  EXPECT_FALSE(Gui().GetMenu()->IsVisible());
}

TEST_F(MainMenu, TheLoginButtonGoesWithinAFrameOfALogin) {
  ASSERT_NE(FindButton("Login_Btn_Facebook_Login.png"), nullptr);
  TapButton("Login_Btn_Facebook_Login.png");
  EXPECT_EQ(game.host.CallsTo("C2JFBLogin").size(), 1u);
  // Pressing the button merely asks the host to log in; the changed answer stands for the login
  // having succeeded. No host callback is queued, so the next frame has to notice it unaided.
  game.host.SetAnswer(kHostFacebookActivity, "C2JFacebookIsLogin", "()Z", true);
  Step();
  EXPECT_EQ(FindButton("Login_Btn_Facebook_Login.png"), nullptr);
  EXPECT_NE(FindButton("Login_Btn_Play.png"), nullptr);
}

TEST_F(MainMenu, ShareUsesFacebookWhenLoggedInAndTheShareSheetOtherwise) {
  TapButton("Login_Btn_Shared.png");
  auto sheets = game.host.CallsTo("ShareApp");
  ASSERT_EQ(sheets.size(), 1u);
  // Checked before the arguments are indexed; std::get then throws if one of them is not a string.
  ASSERT_EQ(sheets[0].args.size(), 3u);
  EXPECT_EQ(std::get<std::string>(sheets[0].args[0]), "");
  EXPECT_EQ(std::get<std::string>(sheets[0].args[1]), "The best pool ball game for you!");

  game.host.SetAnswer(kHostFacebookActivity, "C2JFacebookIsLogin", "()Z", true);
  Step();
  TapButton("Login_Btn_Shared.png");
  EXPECT_EQ(game.host.CallsTo("C2JFacebookShared").size(), 1u);
  // Calls add up over the whole test, so a count still at one shows that the second share did not
  // open the sheet too.
  EXPECT_EQ(game.host.CallsTo("ShareApp").size(), 1u);
}

}  // namespace
