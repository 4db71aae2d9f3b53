#pragma once
// The audio engine: fire-and-forget effects with a common effects volume and
// one music channel.
//
// Paths are package paths ("Rez/media/Click.ogg"); backends open the files by
// name from the package folder (FileUtils::PackageFileSystemPath), so sounds
// are never descrambled. Volumes and gains are 0..1 (values outside are
// clamped); pan is -1 (left) .. 1 (right); pitch 1 is the recorded speed.
//
// Every call is made on the engine's thread. Calls never fail loudly: a
// missing file or a missing audio device only makes the game quieter.

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// Effect ids are unique for the life of the process and never reused; 0 is
// never handed out.
using AudioId = uint32_t;
constexpr AudioId kInvalidAudioId = 0;

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // --- effects ---------------------------------------------------------
  // Loads an effect so that its first play does not wait for the disk.
  virtual void Preload(const std::string& path) = 0;
  // Frees a preloaded effect; playing copies stop.
  virtual void Unload(const std::string& path) = 0;
  // Starts an effect and returns its id. The id is valid even when nothing
  // can be heard (muted, no device); kInvalidAudioId only when the file
  // cannot be loaded on a working device. A looping effect plays until
  // stopped.
  virtual AudioId PlayEffect(const std::string& path, bool loop = false, float pitch = 1.f,
                             float pan = 0.f, float gain = 1.f) = 0;
  // Stopping an effect that has ended, or an unknown id, does nothing.
  virtual void StopEffect(AudioId id) = 0;
  virtual void StopAllEffects() = 0;
  // Common volume of all effects, playing ones included. At 0 effects still
  // play, silently.
  virtual void SetEffectsVolume(float volume) = 0;
  virtual float GetEffectsVolume() const = 0;

  // --- music -----------------------------------------------------------
  // Replaces whatever music was playing or paused.
  virtual void PlayMusic(const std::string& path, bool loop = true) = 0;
  virtual void StopMusic() = 0;
  // Pause keeps the track and its position; Resume continues from there.
  // Both do nothing when there is no track.
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual float GetMusicVolume() const = 0;
  // A track is loaded and not paused (a track that ran to its end counts as
  // stopped where the backend can tell).
  virtual bool IsMusicPlaying() const = 0;

  // Stops everything and frees the sounds and the device. Safe to call more
  // than once; afterwards the engine stays usable but silent (ids are still
  // handed out, volumes kept).
  virtual void End() = 0;
};

// The engine the game plays through. Until one is installed this is a silent
// engine (SilentAudioEngine), so code can always call it.
AudioEngine& GetAudioEngine();
// Installs `engine`, ending the previous one first. Null goes back to the
// silent default.
void SetAudioEngine(std::unique_ptr<AudioEngine> engine);

}  // namespace eng
