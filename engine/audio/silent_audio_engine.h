#pragma once
// An audio engine that plays nothing but keeps the state a real one would:
// volumes, the music track and whether it is paused, and unique effect ids.
// It is the default engine, what the mixer backend falls back to without a
// device, and the base of the recording null backend.

#include <string>

#include "engine/audio/audio_engine.h"

namespace eng {

class SilentAudioEngine : public AudioEngine {
 public:
  void Preload(const std::string& path) override;
  void Unload(const std::string& path) override;
  AudioId PlayEffect(const std::string& path, bool loop = false, float pitch = 1.f,
                     float pan = 0.f, float gain = 1.f) override;
  void StopEffect(AudioId id) override;
  void StopAllEffects() override;
  void SetEffectsVolume(float volume) override;
  float GetEffectsVolume() const override { return m_effectsVolume; }

  void PlayMusic(const std::string& path, bool loop = true) override;
  void StopMusic() override;
  void PauseMusic() override;
  void ResumeMusic() override;
  void SetMusicVolume(float volume) override;
  float GetMusicVolume() const override { return m_musicVolume; }
  bool IsMusicPlaying() const override;

  void End() override;

  // The track last given to PlayMusic; empty when stopped.
  const std::string& GetMusicPath() const { return m_musicPath; }
  bool IsMusicPaused() const { return m_musicState == MusicState::Paused; }
  bool IsMusicLooping() const { return m_musicLoop; }

 protected:
  enum class MusicState { Stopped, Playing, Paused };
  // Ids come from one process-wide counter, so they stay unique even across
  // engines (a backend replaced at run time).
  static AudioId NextId();
  static float ClampUnit(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

  MusicState m_musicState = MusicState::Stopped;

 private:
  float m_effectsVolume = 1.f;
  float m_musicVolume = 1.f;
  std::string m_musicPath;
  bool m_musicLoop = false;
};

}  // namespace eng
