#pragma once
// The SDL2_mixer audio backend: Ogg Vorbis effects on mixer channels and one
// music stream.
//
// The constructor opens the audio device. Where that fails (no sound card,
// no sound server: CI machines, containers) the engine stays silent for the
// rest of the run, behaving like SilentAudioEngine: ids are still handed out
// and volumes and the music state are kept, so the game cannot tell.
//
// Device selection: SDL's own choice first; if that driver cannot open a
// device, every other compiled-in driver except "dummy" and "disk" is tried
// in turn. An SDL_AUDIODRIVER set in the environment is the user's choice
// and is the only one tried.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/silent_audio_engine.h"

namespace eng {

class MixerAudioEngine : public SilentAudioEngine {
 public:
  MixerAudioEngine();
  ~MixerAudioEngine() override;

  // True while a device is open and sound is heard.
  bool IsOpen() const;
  // The SDL audio driver in use; empty when silent.
  std::string GetDriverName() const;
  // Mixer channels allocated so far; grows when every channel is busy.
  int GetChannelCount() const;
  // The effect with this id is still sounding (always false when silent).
  bool IsEffectPlaying(AudioId id) const;

  void Preload(const std::string& path) override;
  void Unload(const std::string& path) override;
  AudioId PlayEffect(const std::string& path, bool loop = false, float pitch = 1.f,
                     float pan = 0.f, float gain = 1.f) override;
  void StopEffect(AudioId id) override;
  void StopAllEffects() override;
  void SetEffectsVolume(float volume) override;

  void PlayMusic(const std::string& path, bool loop = true) override;
  void StopMusic() override;
  void PauseMusic() override;
  void ResumeMusic() override;
  void SetMusicVolume(float volume) override;
  bool IsMusicPlaying() const override;

  void End() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
