/*
 * Logs each audio call with its raw arguments, then hands those that change state or need an id to
 * the silent engine, so the getters answer as if the calls had taken effect. Record appends an
 * entry stamped with the kind and the current effects volume, and the caller fills in the rest
 * through the returned reference. The log grows until ClearCalls empties it, and the queries scan
 * it from oldest to newest.
 */
#include "engine/backends/null/audio_null.h"

namespace eng {

const char* AudioCallKindName(AudioCallKind kind) {
  switch (kind) {
    case AudioCallKind::Preload: return "Preload";
    case AudioCallKind::Unload: return "Unload";
    case AudioCallKind::PlayEffect: return "PlayEffect";
    case AudioCallKind::StopEffect: return "StopEffect";
    case AudioCallKind::StopAllEffects: return "StopAllEffects";
    case AudioCallKind::SetEffectsVolume: return "SetEffectsVolume";
    case AudioCallKind::PlayMusic: return "PlayMusic";
    case AudioCallKind::StopMusic: return "StopMusic";
    case AudioCallKind::PauseMusic: return "PauseMusic";
    case AudioCallKind::ResumeMusic: return "ResumeMusic";
    case AudioCallKind::SetMusicVolume: return "SetMusicVolume";
    case AudioCallKind::End: return "End";
  }
  // Reached only by a value outside the enum; having no default label lets compilers warn about a
  // kind without a case.
  return "?";
}

// The reference points into the vector, so finish with it before the next Record, which may move
// the entries.
AudioCall& NullAudioEngine::Record(AudioCallKind kind) {
  AudioCall& call = m_calls.emplace_back();
  call.kind = kind;
  call.effectsVolume = GetEffectsVolume();
  return call;
}

void NullAudioEngine::Preload(const std::string& path) { Record(AudioCallKind::Preload).path = path; }
void NullAudioEngine::Unload(const std::string& path) { Record(AudioCallKind::Unload).path = path; }

AudioId NullAudioEngine::PlayEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) {
  AudioCall& call = Record(AudioCallKind::PlayEffect);
  call.path = path;
  call.loop = loop;
  call.pitch = pitch;
  call.pan = pan;
  call.gain = gain;
  call.id = SilentAudioEngine::PlayEffect(path, loop, pitch, pan, gain);
  return call.id;
}

void NullAudioEngine::StopEffect(AudioId id) { Record(AudioCallKind::StopEffect).id = id; }
void NullAudioEngine::StopAllEffects() { Record(AudioCallKind::StopAllEffects); }

void NullAudioEngine::SetEffectsVolume(float volume) {
  // Logged before the base applies it: going from 1 to 0.5 records volume 0.5 with effectsVolume
  // 1.
  Record(AudioCallKind::SetEffectsVolume).volume = volume;
  SilentAudioEngine::SetEffectsVolume(volume);
}

void NullAudioEngine::PlayMusic(const std::string& path, bool loop) {
  AudioCall& call = Record(AudioCallKind::PlayMusic);
  call.path = path;
  call.loop = loop;
  SilentAudioEngine::PlayMusic(path, loop);
}

void NullAudioEngine::StopMusic() {
  Record(AudioCallKind::StopMusic);
  SilentAudioEngine::StopMusic();
}

void NullAudioEngine::PauseMusic() {
  Record(AudioCallKind::PauseMusic);
  SilentAudioEngine::PauseMusic();
}

void NullAudioEngine::ResumeMusic() {
  Record(AudioCallKind::ResumeMusic);
  SilentAudioEngine::ResumeMusic();
}

void NullAudioEngine::SetMusicVolume(float volume) {
  Record(AudioCallKind::SetMusicVolume).volume = volume;
  SilentAudioEngine::SetMusicVolume(volume);
}

void NullAudioEngine::End() {
  Record(AudioCallKind::End);
  SilentAudioEngine::End();
}

size_t NullAudioEngine::CountCalls(AudioCallKind kind, const std::string& path) const {
  size_t n = 0;
  for (const AudioCall& call : m_calls) {
    // An empty path matches every call of the kind, including calls that carry no path.
    if (call.kind == kind && (path.empty() || call.path == path)) ++n;
  }
  return n;
}

std::vector<std::string> NullAudioEngine::GetPlayedEffects() const {
  std::vector<std::string> paths;
  for (const AudioCall& call : m_calls) {
    if (call.kind == AudioCallKind::PlayEffect) paths.push_back(call.path);
  }
  return paths;
}

}  // namespace eng
