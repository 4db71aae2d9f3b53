/*
 * Applies the profile's music and sound switches to the engine's audio and keeps both in step when
 * the player changes them. Music is muted by pausing it, effects by setting their volume to 0.
 */
#include "core/audio_manager.h"

#include "core/game_kernel.h"
#include "data/data_manager.h"
#include "engine/audio/audio_engine.h"

namespace {

constexpr const char* kPreloadedEffects[] = {
    "Rez/media/CueCollision.ogg", "Rez/media/CueWeakCollision.ogg", "Rez/media/BallCollision.ogg",
    "Rez/media/BarCollision.ogg", "Rez/media/BallPocket.ogg",       "Rez/media/Good1.ogg",
    "Rez/media/Good2.ogg",        "Rez/media/Good3.ogg",            "Rez/media/Lose.ogg",
    "Rez/media/Start.ogg",        "Rez/media/TimeDown.ogg",         "Rez/media/Bomb.ogg",
};

CDataManager* Data() { return g_pGameKernel ? g_pGameKernel->GetDataManager() : nullptr; }

}  // namespace

int CAudioManager::Initialize() {
  eng::AudioEngine& audio = eng::GetAudioEngine();
  // Loading these now spares the table a file load at the first hit.
  for (const char* effect : kPreloadedEffects) audio.Preload(effect);
  audio.SetMusicVolume(0.5f);
  audio.PlayMusic(kMusicMenu, true);
  CDataManager* data = Data();
  bool musicMuted = data && data->GetUserData().musicMuted;
  bool soundMuted = data && data->GetUserData().soundMuted;
  // The track is started before it is paused, so that switching music on later has something to
  // resume.
  if (musicMuted) audio.PauseMusic();
  audio.SetEffectsVolume(soundMuted ? 0.f : 1.f);
  return 1;
}

void CAudioManager::SetMusicMuted(bool muted) {
  CDataManager* data = Data();
  // Without a profile there is nowhere to keep the choice, so the audio is left as it is too.
  if (!data) return;
  data->GetUserData().musicMuted = muted ? 1 : 0;
  if (muted) {
    eng::GetAudioEngine().PauseMusic();
  } else {
    eng::GetAudioEngine().ResumeMusic();
  }
  data->SaveUserData();
}

void CAudioManager::SetSoundMuted(bool muted) {
  CDataManager* data = Data();
  if (!data) return;
  data->GetUserData().soundMuted = muted ? 1 : 0;
  // The volume covers all effects, so PlayEffect need not look at the switch.
  eng::GetAudioEngine().SetEffectsVolume(muted ? 0.f : 1.f);
  data->SaveUserData();
}

void CAudioManager::PlayEffect(const char* path) { eng::GetAudioEngine().PlayEffect(path); }

void CAudioManager::PlayMusicIfOn(const char* path) {
  CDataManager* data = Data();
  // A muted player's request is dropped, not queued. With no data manager yet, the track plays.
  if (data && data->GetUserData().musicMuted) return;
  eng::GetAudioEngine().PlayMusic(path, true);
}
