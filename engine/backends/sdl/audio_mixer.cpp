/*
 * Plays effects and one music track through SDL_mixer, acting as the silent base class when no
 * device opens. Impl holds the shared state: cached chunks, and the id and gain of each mixer
 * channel. An effect goes from the chunk cache, through an optional pitched copy, to an idle
 * channel that takes its id; later calls find the channel by that id. The base class keeps volumes
 * and music state, so the setters update it first and the mixer follows. End frees the chunks
 * before it closes the mixer.
 */
#include "engine/backends/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/files/file_utils.h"

namespace eng {
namespace {

constexpr int kFrequency = 44100;
// FreeChannel doubles from here when all are busy: 16, 32, 64, 128, then 256, the limit below.
constexpr int kFirstChannels = 16;
// Beyond this an effect is dropped rather than another channel allocated: a
// runaway loop should not eat memory.
constexpr int kMaxChannels = 256;
// Distinct pitched copies of effects kept at once.
constexpr size_t kMaxPitchedCopies = 64;

// Maps 0..1 to the mixer's 0..128, rounding to the nearest step: 0.5 gives 64, and 0.003 gives 0,
// which is silent.
int MixVolume(float unit) { return static_cast<int>(std::lround(unit * MIX_MAX_VOLUME)); }

// Tries one driver (null: SDL's choice). On success the audio subsystem and
// the mixer device are open; on failure `tried` names the driver that SDL
// picked, if any.
bool TryOpen(const char* driver, std::string* tried) {
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  bool ok = false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    const char* current = SDL_GetCurrentAudioDriver();
    // Filled in only once the subsystem has started. If that start fails, `tried` stays as it was
    // and OpenDevice rules out no driver by name.
    if (tried) *tried = current ? current : "";
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) == 0) {
      ok = true;
    } else {
      ENG_LOG_DEBUG("audio: driver %s cannot open a device: %s", current ? current : "?",
                    Mix_GetError());
      // Balances the init above, so the next attempt can start the subsystem with another driver.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  } else {
    ENG_LOG_DEBUG("audio: no audio driver%s%s: %s", driver ? " " : "", driver ? driver : "",
                  SDL_GetError());
  }
  // The hint matters only while the subsystem starts; left set, it would steer later audio starts
  // in the process too.
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return ok;
}

bool OpenDevice() {
  std::string failed;
  if (TryOpen(nullptr, &failed)) return true;
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  if (chosen && *chosen) return false;
  int count = SDL_GetNumAudioDrivers();
  for (int i = 0; i < count; ++i) {
    std::string name = SDL_GetAudioDriver(i) ? SDL_GetAudioDriver(i) : "";
    // "disk" writes the sound to a file and "dummy" only pretends; silence
    // is handled by the engine itself.
    if (name.empty() || name == failed || name == "dummy" || name == "disk") continue;
    if (TryOpen(name.c_str(), nullptr)) return true;
  }
  return false;
}

// A copy of an S16 chunk resampled by linear interpolation so that it plays
// `pitch` times faster (and higher).
struct PitchedChunk {
  std::vector<int16_t> samples;
  Mix_Chunk* chunk = nullptr;
};

// Output frame f is read at input position f * pitch, so 1000 frames at pitch 2 become 500, and
// output frame 3 at pitch 1.5 lies halfway between input frames 4 and 5. Samples must be S16 and
// interleaved by `channels`. Returns null when there are too few frames to interpolate; Pitched
// then plays the original.
std::unique_ptr<PitchedChunk> Resample(const Mix_Chunk& source, int channels, float pitch) {
  const auto* in = reinterpret_cast<const int16_t*>(source.abuf);
  size_t inFrames = source.alen / (sizeof(int16_t) * channels);
  size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) / pitch);
  if (inFrames < 2 || outFrames == 0) return nullptr;
  auto copy = std::make_unique<PitchedChunk>();
  copy->samples.resize(outFrames * channels);
  for (size_t f = 0; f < outFrames; ++f) {
    double at = static_cast<double>(f) * pitch;
    size_t i0 = static_cast<size_t>(at);
    // Keeps i0 + 1 inside the input. With 4 frames at pitch 0.5, output frame 7 reads at 3.5: i0
    // drops from 3 to 2, t becomes 1.5 and is cut to 1, which repeats the last input frame.
    if (i0 >= inFrames - 1) i0 = inFrames - 2;
    double t = at - static_cast<double>(i0);
    if (t > 1.0) t = 1.0;
    for (int c = 0; c < channels; ++c) {
      double a = in[i0 * channels + c];
      double b = in[(i0 + 1) * channels + c];
      // With t between 0 and 1 the result lies between two S16 samples, so the cast cannot
      // overflow.
      copy->samples[f * channels + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
    }
  }
  // QuickLoad does not take the buffer: it stays in `samples`.
  copy->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(copy->samples.data()),
                                  static_cast<Uint32>(copy->samples.size() * sizeof(int16_t)));
  if (!copy->chunk) return nullptr;
  // A quick-loaded chunk starts at full volume, so the source's own level has to be carried over.
  copy->chunk->volume = source.volume;
  return copy;
}

}  // namespace

struct MixerAudioEngine::Impl {
  bool open = false;
  std::string driver;
  int outputChannels = 2;
  // Format and channel count as the device reports them. Loaded chunks are converted to these,
  // which is why Resample can rely on them.
  uint16_t format = AUDIO_S16SYS;
  int channelCount = 0;
  // What plays on each mixer channel. An entry may be stale (the sound has
  // ended); it is only trusted together with Mix_Playing.
  std::vector<AudioId> channelIds;
  // Gain given to PlayEffect, kept per channel so that a later change of the effects volume can be
  // multiplied with it again.
  std::vector<float> channelGains;
  std::map<std::string, Mix_Chunk*> chunks;
  // Paths that failed to load. They are not tried or warned about again until Unload forgets them.
  std::set<std::string> unloadable;
  // Keyed by path and pitch in hundredths. The chunk points into `samples` and is not freed by
  // PitchedChunk, so Mix_FreeChunk must run before an entry is erased.
  std::map<std::pair<std::string, int>, std::unique_ptr<PitchedChunk>> pitched;
  bool warnedChannels = false;
  bool warnedPitch = false;
  Mix_Music* music = nullptr;

  void SetChannels(int n) {
    // The mixer may grant fewer channels than asked, so its answer sizes the two vectors, which
    // must match channelCount for the loops over channels.
    channelCount = Mix_AllocateChannels(n);
    channelIds.resize(channelCount, kInvalidAudioId);
    channelGains.resize(channelCount, 1.f);
  }

  Mix_Chunk* Chunk(const std::string& path) {
    auto found = chunks.find(path);
    if (found != chunks.end()) return found->second;
    if (path.empty() || unloadable.count(path)) return nullptr;
    std::string file = FileUtils::Instance().PackageFileSystemPath(path);
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
      ENG_LOG_WARN("audio: cannot load %s: %s", path.c_str(), Mix_GetError());
      unloadable.insert(path);
      return nullptr;
    }
    chunks[path] = chunk;
    return chunk;
  }

  // Returns the copy for this pitch, or the original chunk when no copy is needed or possible.
  // Copies stay until FreeEffect or End, so once the limit is reached new pitches play unpitched
  // while known ones still work.
  Mix_Chunk* Pitched(const std::string& path, Mix_Chunk* chunk, float pitch) {
    // Written as a negated comparison so that NaN is caught along with zero and negative pitches.
    // A pitch within half a hundredth of 1 is treated as unchanged, and formats other than S16
    // cannot be read by Resample.
    if (!(pitch > 0.f) || std::fabs(pitch - 1.f) < 0.005f || format != AUDIO_S16SYS) return chunk;
    pitch = Clamp(pitch, 0.25f, 4.f);
    auto key = std::make_pair(path, static_cast<int>(std::lround(pitch * 100.f)));
    auto found = pitched.find(key);
    if (found != pitched.end()) return found->second->chunk;
    if (pitched.size() >= kMaxPitchedCopies) {
      if (!warnedPitch) ENG_LOG_WARN("audio: too many pitched effects; playing %s unpitched", path.c_str());
      warnedPitch = true;
      return chunk;
    }
    // Uses the rounded pitch of the key, not the exact one: 1.251 and 1.254 share key 125, and
    // both get a copy made at 1.25 whichever comes first.
    std::unique_ptr<PitchedChunk> copy = Resample(*chunk, outputChannels, key.second / 100.f);
    if (!copy) return chunk;
    Mix_Chunk* result = copy->chunk;
    pitched[key] = std::move(copy);
    return result;
  }

  // Frees the chunk and its pitched copies (Mix_FreeChunk halts channels
  // that play it).
  void FreeEffect(const std::string& path) {
    for (auto it = pitched.begin(); it != pitched.end();) {
      if (it->first.first == path) {
        // Must come before the erase: freeing halts the channels that read the samples which the
        // erase destroys.
        Mix_FreeChunk(it->second->chunk);
        it = pitched.erase(it);
      } else {
        ++it;
      }
    }
    auto found = chunks.find(path);
    if (found != chunks.end()) {
      Mix_FreeChunk(found->second);
      chunks.erase(found);
    }
  }

  // Returns an idle channel, growing the pool when there is none, or -1 at the limit.
  int FreeChannel() {
    for (int i = 0; i < channelCount; ++i) {
      if (!Mix_Playing(i)) return i;
    }
    if (channelCount >= kMaxChannels) return -1;
    int first = channelCount;
    SetChannels(std::min(channelCount * 2, kMaxChannels));
    // The old count is the index of the first new channel; with 16 busy channels that is 16. If
    // the mixer did not grow, no such channel exists.
    return first < channelCount ? first : -1;
  }

  void ApplyVolume(int channel, float effectsVolume) {
    Mix_Volume(channel, MixVolume(effectsVolume * channelGains[channel]));
  }
};

MixerAudioEngine::MixerAudioEngine() : m_impl(std::make_unique<Impl>()) {
  Impl& d = *m_impl;
  if (!OpenDevice()) {
    ENG_LOG_INFO("audio: no audio device; the game runs silently");
    return;
  }
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    ENG_LOG_WARN("audio: no Ogg Vorbis support in the mixer: %s", Mix_GetError());
  }
  d.open = true;
  d.driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
  int frequency = 0;
  int channels = 0;
  // The device may have settled on other values than were asked for, and Pitched and Resample
  // depend on the real ones.
  Mix_QuerySpec(&frequency, &d.format, &channels);
  d.outputChannels = channels > 0 ? channels : 2;
  d.SetChannels(kFirstChannels);
  Mix_VolumeMusic(MixVolume(GetMusicVolume()));
  ENG_LOG_INFO("audio: %s at %d Hz, %d channels", d.driver.c_str(), frequency, d.outputChannels);
}

// End may already have been called; it then finds `open` false and skips the mixer part.
MixerAudioEngine::~MixerAudioEngine() { End(); }

bool MixerAudioEngine::IsOpen() const { return m_impl->open; }
std::string MixerAudioEngine::GetDriverName() const { return m_impl->open ? m_impl->driver : ""; }
int MixerAudioEngine::GetChannelCount() const { return m_impl->channelCount; }

bool MixerAudioEngine::IsEffectPlaying(AudioId id) const {
  const Impl& d = *m_impl;
  if (!d.open || id == kInvalidAudioId) return false;
  for (int i = 0; i < d.channelCount; ++i) {
    // The id may outlast its sound until the channel is reused, so the mixer has the last word.
    if (d.channelIds[i] == id) return Mix_Playing(i) != 0;
  }
  return false;
}

void MixerAudioEngine::Preload(const std::string& path) {
  if (m_impl->open) m_impl->Chunk(path);
}

void MixerAudioEngine::Unload(const std::string& path) {
  if (!m_impl->open) return;
  m_impl->FreeEffect(path);
  // Lets a path that failed before be tried again.
  m_impl->unloadable.erase(path);
}

// Returns an invalid id only when the file cannot be loaded. An effect dropped for want of a
// channel, or refused by the mixer, still gets an id; no channel holds it, so StopEffect on it
// does nothing.
AudioId MixerAudioEngine::PlayEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
  Impl& d = *m_impl;
  if (!d.open) return SilentAudioEngine::PlayEffect(path, loop, pitch, pan, gain);
  Mix_Chunk* chunk = d.Chunk(path);
  if (!chunk) return kInvalidAudioId;
  chunk = d.Pitched(path, chunk, pitch);
  int channel = d.FreeChannel();
  AudioId id = NextId();
  if (channel < 0) {
    if (!d.warnedChannels) ENG_LOG_WARN("audio: all %d channels busy; dropping %s", d.channelCount, path.c_str());
    d.warnedChannels = true;
    return id;
  }
  // Overwrites the id of the sound that ended here, so a late StopEffect with the old id cannot
  // stop the new one.
  d.channelIds[channel] = id;
  d.channelGains[channel] = ClampUnit(gain);
  d.ApplyVolume(channel, GetEffectsVolume());
  float p = Clamp(pan, -1.f, 1.f);
  // Only the side away from the pan gets quieter: a pan of 0.5 gives left 128 and right 255. It is
  // set for every effect because channels are reused.
  auto left = static_cast<Uint8>(std::lround(255.f * (p > 0.f ? 1.f - p : 1.f)));
  auto right = static_cast<Uint8>(std::lround(255.f * (p < 0.f ? 1.f + p : 1.f)));
  Mix_SetPanning(channel, left, right);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    ENG_LOG_WARN("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
    d.channelIds[channel] = kInvalidAudioId;
  }
  return id;
}

void MixerAudioEngine::StopEffect(AudioId id) {
  Impl& d = *m_impl;
  if (!d.open || id == kInvalidAudioId) return;
  for (int i = 0; i < d.channelCount; ++i) {
    if (d.channelIds[i] == id) {
      if (Mix_Playing(i)) Mix_HaltChannel(i);
      d.channelIds[i] = kInvalidAudioId;
      return;
    }
  }
}

void MixerAudioEngine::StopAllEffects() {
  Impl& d = *m_impl;
  if (!d.open) return;
  Mix_HaltChannel(-1);
  std::fill(d.channelIds.begin(), d.channelIds.end(), kInvalidAudioId);
}

void MixerAudioEngine::SetEffectsVolume(float volume) {
  SilentAudioEngine::SetEffectsVolume(volume);
  Impl& d = *m_impl;
  if (!d.open) return;
  for (int i = 0; i < d.channelCount; ++i) d.ApplyVolume(i, GetEffectsVolume());
}

void MixerAudioEngine::PlayMusic(const std::string& path, bool loop) {
  Impl& d = *m_impl;
  SilentAudioEngine::PlayMusic(path, loop);
  if (!d.open) return;
  // The old track is stopped and freed before the new one loads, so an empty path or a failed load
  // leaves no music at all.
  Mix_HaltMusic();
  if (d.music) Mix_FreeMusic(d.music);
  d.music = nullptr;
  if (path.empty()) return;
  std::string file = FileUtils::Instance().PackageFileSystemPath(path);
  d.music = Mix_LoadMUS(file.c_str());
  if (!d.music) {
    ENG_LOG_WARN("audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
    // The base class was already told that music plays; this takes it back, so its state matches
    // the silence.
    SilentAudioEngine::StopMusic();
    return;
  }
  Mix_VolumeMusic(MixVolume(GetMusicVolume()));
  // Music counts plays where Mix_PlayChannel counts extra repeats, so once is 1 here and 0 there.
  if (Mix_PlayMusic(d.music, loop ? -1 : 1) < 0) {
    ENG_LOG_WARN("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
    SilentAudioEngine::StopMusic();
  }
}

void MixerAudioEngine::StopMusic() {
  Impl& d = *m_impl;
  SilentAudioEngine::StopMusic();
  if (!d.open) return;
  Mix_HaltMusic();
  if (d.music) Mix_FreeMusic(d.music);
  d.music = nullptr;
}

void MixerAudioEngine::PauseMusic() {
  SilentAudioEngine::PauseMusic();
  if (m_impl->open && m_impl->music) Mix_PauseMusic();
}

void MixerAudioEngine::ResumeMusic() {
  SilentAudioEngine::ResumeMusic();
  // Asks the state the base class has just settled on, so the mixer resumes only if the music now
  // counts as playing.
  if (m_impl->open && m_impl->music && m_musicState == MusicState::Playing) Mix_ResumeMusic();
}

void MixerAudioEngine::SetMusicVolume(float volume) {
  SilentAudioEngine::SetMusicVolume(volume);
  if (m_impl->open) Mix_VolumeMusic(MixVolume(GetMusicVolume()));
}

bool MixerAudioEngine::IsMusicPlaying() const {
  const Impl& d = *m_impl;
  if (!d.open) return SilentAudioEngine::IsMusicPlaying();
  return d.music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void MixerAudioEngine::End() {
  Impl& d = *m_impl;
  if (d.open) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (d.music) Mix_FreeMusic(d.music);
    d.music = nullptr;
    // Chunks go while the mixer is still open, and each pitched chunk before the samples it points
    // to.
    for (auto& [key, copy] : d.pitched) Mix_FreeChunk(copy->chunk);
    d.pitched.clear();
    for (auto& [path, chunk] : d.chunks) Mix_FreeChunk(chunk);
    d.chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
    // With no channels left, loops over them do nothing, and GetChannelCount reports 0.
    d.channelCount = 0;
    d.channelIds.clear();
    d.channelGains.clear();
  }
  SilentAudioEngine::End();
}

}  // namespace eng
