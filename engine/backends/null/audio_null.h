#pragma once
// The null audio backend: plays nothing and records every call, with the
// state a real engine would have (see SilentAudioEngine). Tests and headless
// runs install it with SetAudioEngine and read back what the game asked for.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/silent_audio_engine.h"

namespace eng {

enum class AudioCallKind {
  Preload, Unload, PlayEffect, StopEffect, StopAllEffects, SetEffectsVolume,
  PlayMusic, StopMusic, PauseMusic, ResumeMusic, SetMusicVolume, End,
};

const char* AudioCallKindName(AudioCallKind kind);

// One call as it was made (arguments before clamping). Fields a call does
// not have keep their defaults.
struct AudioCall {
  AudioCallKind kind = AudioCallKind::End;
  std::string path;
  bool loop = false;
  float pitch = 1.f;
  float pan = 0.f;
  float gain = 1.f;
  float volume = 0.f;
  AudioId id = kInvalidAudioId;  // handed out (PlayEffect) or asked for (StopEffect)
  // Effects volume in force when the call was made, so a test can tell an
  // audible effect from a silent one.
  float effectsVolume = 1.f;
};

class NullAudioEngine : public SilentAudioEngine {
 public:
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

  void End() override;

  const std::vector<AudioCall>& GetCalls() const { return m_calls; }
  // Calls of one kind, optionally only those with this path.
  size_t CountCalls(AudioCallKind kind, const std::string& path = {}) const;
  // Paths of the effects played, in order.
  std::vector<std::string> GetPlayedEffects() const;
  void ClearCalls() { m_calls.clear(); }

 private:
  AudioCall& Record(AudioCallKind kind);

  std::vector<AudioCall> m_calls;
};

}  // namespace eng
