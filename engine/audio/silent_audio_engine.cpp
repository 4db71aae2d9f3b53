/*
 * Tracks volumes and music state without making a sound. Music moves between stopped, playing and
 * paused; pause acts only on playing music and resume only on paused music, so neither can start a
 * stopped track. Effects leave nothing behind but the id handed out.
 */
#include "engine/audio/silent_audio_engine.h"

#include <atomic>

namespace eng {

AudioId SilentAudioEngine::NextId() {
  static std::atomic<AudioId> next{1};
  AudioId id = next.fetch_add(1);
  // The unsigned counter wraps to 0, the invalid id, so that value is skipped and 1 comes next.
  if (id == kInvalidAudioId) id = next.fetch_add(1);  // after 2^32 plays
  return id;
}

void SilentAudioEngine::Preload(const std::string&) {}
void SilentAudioEngine::Unload(const std::string&) {}

AudioId SilentAudioEngine::PlayEffect(const std::string&, bool, float, float, float) {
  return NextId();
}

void SilentAudioEngine::StopEffect(AudioId) {}
void SilentAudioEngine::StopAllEffects() {}
void SilentAudioEngine::SetEffectsVolume(float volume) { m_effectsVolume = ClampUnit(volume); }

void SilentAudioEngine::PlayMusic(const std::string& path, bool loop) {
  m_musicPath = path;
  m_musicLoop = loop;
  // An empty path leaves the music stopped, though the loop flag is still stored.
  m_musicState = path.empty() ? MusicState::Stopped : MusicState::Playing;
}

void SilentAudioEngine::StopMusic() {
  m_musicPath.clear();
  m_musicLoop = false;
  m_musicState = MusicState::Stopped;
}

void SilentAudioEngine::PauseMusic() {
  if (m_musicState == MusicState::Playing) m_musicState = MusicState::Paused;
}

void SilentAudioEngine::ResumeMusic() {
  if (m_musicState == MusicState::Paused) m_musicState = MusicState::Playing;
}

void SilentAudioEngine::SetMusicVolume(float volume) { m_musicVolume = ClampUnit(volume); }

bool SilentAudioEngine::IsMusicPlaying() const { return m_musicState == MusicState::Playing; }

void SilentAudioEngine::End() {
  // Not through the virtual stops: a recording subclass logs End alone.
  m_musicPath.clear();
  m_musicLoop = false;
  m_musicState = MusicState::Stopped;
}

}  // namespace eng
