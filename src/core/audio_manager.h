#pragma once
// CAudioManager: the sound state at the end of loading.
//
// Initialize() preloads the table's effects, starts the menu music and
// applies the player's two switches. Screens play sounds through the engine's
// audio engine directly; the switch helpers below are what the main menu uses.

// Every sound of the game; package paths, opened by name (never descrambled).
inline constexpr const char* kSoundClick = "Rez/media/Click.ogg";
inline constexpr const char* kSoundPage = "Rez/media/Page.ogg";
inline constexpr const char* kSoundUpgrade = "Rez/media/Upgrade.ogg";
inline constexpr const char* kMusicMenu = "Rez/media/Menu.ogg";
inline constexpr const char* kMusicTable = "Rez/media/Background.ogg";
inline constexpr const char* kMusicReward = "Rez/media/BackgroundReward.ogg";

class CAudioManager {
 public:
  // Returns 1. Called once, by the last loading step.
  int Initialize();

  // The main menu's switches: change the profile flag, apply it, save.
  static void SetMusicMuted(bool muted);
  static void SetSoundMuted(bool muted);
  // Plays a one-shot effect (pitch 1, pan 0, gain 1).
  static void PlayEffect(const char* path);
  // Starts a looping track unless the music switch is off.
  static void PlayMusicIfOn(const char* path);
};
