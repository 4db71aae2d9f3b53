/*
 * Holds the one audio engine of the process, creating the silent one on request while none is
 * installed.
 */
#include "engine/audio/audio_engine.h"

#include "engine/audio/silent_audio_engine.h"

namespace eng {
namespace {
std::unique_ptr<AudioEngine>& Installed() {
  static std::unique_ptr<AudioEngine> engine;
  return engine;
}
}  // namespace

AudioEngine& GetAudioEngine() {
  std::unique_ptr<AudioEngine>& engine = Installed();
  if (!engine) engine = std::make_unique<SilentAudioEngine>();
  return *engine;
}

void SetAudioEngine(std::unique_ptr<AudioEngine> engine) {
  std::unique_ptr<AudioEngine>& installed = Installed();
  if (installed) installed->End();
  // This destroys the old engine, so references obtained earlier from GetAudioEngine must not be
  // used afterwards.
  installed = std::move(engine);
}

}  // namespace eng
