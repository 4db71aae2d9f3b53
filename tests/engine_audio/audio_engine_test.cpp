// The audio engine through its null backend, and the SDL2_mixer backend with
// no sound card (a driver that cannot exist) and with SDL's dummy device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/backends/null/audio_null.h"
#include "engine/backends/sdl/audio_mixer.h"
#include "engine/files/file_utils.h"

namespace {

namespace fs = std::filesystem;
using eng::AudioCallKind;
using eng::AudioId;

TEST(NullAudio, RecordsEveryCallWithItsArguments) {
  eng::NullAudioEngine audio;
  audio.Preload("Rez/media/CueCollision.ogg");
  // Half volume, then zero for effects, are set before the plays they affect, because the log is
  // later checked by position and the recorded effect should carry the engine's volume at that
  // moment.
  audio.SetMusicVolume(0.5f);
  audio.PlayMusic("Rez/media/Menu.ogg", true);
  audio.PauseMusic();
  audio.SetEffectsVolume(0.f);
  AudioId id = audio.PlayEffect("Rez/media/Click.ogg", false, 1.f, 0.f, 1.f);
  audio.StopEffect(id);
  audio.End();

  const std::vector<AudioCallKind> expected = {
      AudioCallKind::Preload,   AudioCallKind::SetMusicVolume,   AudioCallKind::PlayMusic,
      AudioCallKind::PauseMusic, AudioCallKind::SetEffectsVolume, AudioCallKind::PlayEffect,
      AudioCallKind::StopEffect, AudioCallKind::End};
  const std::vector<eng::AudioCall>& calls = audio.GetCalls();
  // Asserted rather than expected, since a shorter log would make the indexed reads below run past
  // its end.
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i]) << "call " << i << " is " << eng::AudioCallKindName(calls[i].kind)
                                          << ", expected " << eng::AudioCallKindName(expected[i]);
  }
  EXPECT_EQ(calls[0].path, "Rez/media/CueCollision.ogg");
  EXPECT_FLOAT_EQ(calls[1].volume, 0.5f);
  EXPECT_TRUE(calls[2].loop);
  EXPECT_EQ(calls[5].path, "Rez/media/Click.ogg");
  // The effect itself was started with 1 as its last argument, so the zero here can only come from
  // SetEffectsVolume; a test can thus see that the effect was asked for and also that nobody would
  // hear it.
  EXPECT_FLOAT_EQ(calls[5].effectsVolume, 0.f) << "a muted effect must be told from an audible one";
  EXPECT_EQ(calls[6].id, id);
  EXPECT_EQ(audio.CountCalls(AudioCallKind::PlayEffect, "Rez/media/Click.ogg"), 1u);
  EXPECT_EQ(audio.CountCalls(AudioCallKind::PlayEffect, "Rez/media/Lose.ogg"), 0u);
  EXPECT_EQ(audio.GetPlayedEffects(), std::vector<std::string>{"Rez/media/Click.ogg"});
}

TEST(NullAudio, IdsAreUniqueNonZeroAndNeverReused) {
  eng::NullAudioEngine first;
  std::set<AudioId> seen;
  // Looping and one-shot effects are mixed, and each fifth one is stopped straight away (40 of the
  // 200), so a scheme that hands freed ids out again fails the insert.
  for (int i = 0; i < 200; ++i) {
    AudioId id = first.PlayEffect(i % 2 ? "Rez/media/Good1.ogg" : "Rez/media/Good2.ogg", i % 3 == 0);
    EXPECT_NE(id, eng::kInvalidAudioId);
    EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
    if (i % 5 == 0) first.StopEffect(id);
  }
  first.StopAllEffects();
  // A replacement engine goes on counting.
  eng::NullAudioEngine second;
  // The set still holds the 200 ids of the first engine, so a second engine that began counting
  // afresh would collide here. A caller holding an id from before the replacement must not hit a
  // newer effect with it.
  EXPECT_TRUE(seen.insert(second.PlayEffect("Rez/media/Good3.ogg")).second);
}

TEST(NullAudio, VolumesAreClampedAndMusicKeepsItsTrackWhilePaused) {
  eng::NullAudioEngine audio;
  struct Case {
    float set, expected;
  };
  // Values below 0 become 0 and values above 1 become 1, so -1 reads back as 0 and 3 as 1; the
  // limits themselves pass through unchanged.
  for (Case c : {Case{0.5f, 0.5f}, Case{-1.f, 0.f}, Case{3.f, 1.f}, Case{0.f, 0.f}, Case{1.f, 1.f}}) {
    audio.SetEffectsVolume(c.set);
    audio.SetMusicVolume(c.set);
    EXPECT_FLOAT_EQ(audio.GetEffectsVolume(), c.expected) << "set " << c.set;
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), c.expected) << "set " << c.set;
  }

  EXPECT_FALSE(audio.IsMusicPlaying());
  audio.ResumeMusic();  // nothing to resume
  EXPECT_FALSE(audio.IsMusicPlaying());
  audio.PlayMusic("Rez/media/Menu.ogg");
  EXPECT_TRUE(audio.IsMusicPlaying());
  EXPECT_TRUE(audio.IsMusicLooping());
  audio.PauseMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
  EXPECT_TRUE(audio.IsMusicPaused());
  EXPECT_EQ(audio.GetMusicPath(), "Rez/media/Menu.ogg");
  audio.ResumeMusic();
  EXPECT_TRUE(audio.IsMusicPlaying());
  // Starting another track while one is playing replaces it, with no StopMusic needed in between.
  audio.PlayMusic("Rez/media/Background.ogg", true);
  EXPECT_EQ(audio.GetMusicPath(), "Rez/media/Background.ogg");
  audio.StopMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
  EXPECT_EQ(audio.GetMusicPath(), "");
  // Stopping forgets the track, unlike pausing, so this pause and resume pair has nothing to bring
  // back.
  audio.PauseMusic();
  audio.ResumeMusic();
  EXPECT_FALSE(audio.IsMusicPlaying()) << "a stopped track came back";
}

// Tells when it is ended, even after it was freed.
class EndSpy : public eng::NullAudioEngine {
 public:
  // The counter belongs to the test and must outlive the engine; that is what lets the count be
  // read once the engine is gone.
  explicit EndSpy(int* ends) : m_ends(ends) {}
  void End() override {
    // Counting, rather than setting a flag, lets the checks for exactly 1 catch an engine ended
    // twice as well as one never ended.
    ++*m_ends;
    NullAudioEngine::End();
  }

 private:
  int* m_ends;
};

TEST(AudioEngineAccess, DefaultIsSilentAndReplacingEndsThePreviousEngine) {
  // A null engine selects the silent default, which still returns usable ids, so callers need no
  // null check. It also frees the test from whatever engine an earlier test installed.
  eng::SetAudioEngine(nullptr);
  EXPECT_NE(eng::GetAudioEngine().PlayEffect("Rez/media/Click.ogg"), eng::kInvalidAudioId);

  int firstEnds = 0;
  auto first = std::make_unique<EndSpy>(&firstEnds);
  // The address is taken before the move, because the unique_ptr is empty afterwards.
  eng::AudioEngine* firstPtr = first.get();
  eng::SetAudioEngine(std::move(first));
  EXPECT_EQ(&eng::GetAudioEngine(), firstPtr);

  int secondEnds = 0;
  eng::SetAudioEngine(std::make_unique<EndSpy>(&secondEnds));
  EXPECT_EQ(firstEnds, 1) << "the replaced engine was not ended";
  // Only the address is compared, as the first engine may be freed by now. The second was built
  // while the first was still installed, so the two cannot share an address.
  EXPECT_NE(&eng::GetAudioEngine(), firstPtr);
  // The spy has to be replaced before the test returns: it writes to secondEnds, a local that
  // would no longer exist if the engine were ended later.
  eng::SetAudioEngine(nullptr);
  EXPECT_EQ(secondEnds, 1);
  EXPECT_NE(eng::GetAudioEngine().PlayEffect("Rez/media/Click.ogg"), eng::kInvalidAudioId);
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The old value is copied before setenv runs, since the pointer from getenv may not stay valid
    // once the environment changes.
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // An empty m_old stands for a variable that was absent, so it is removed again and not left
    // behind for later tests.
    if (m_old.empty()) {
      unsetenv(m_name.c_str());
    } else {
      setenv(m_name.c_str(), m_old.c_str(), 1);
    }
  }

 private:
  std::string m_name;
  std::string m_old;
};

TEST(MixerAudio, WithoutADeviceStaysSilentAndStillHandsOutIds) {
  // Declared before the engine, so the variable is in place when the engine is constructed and is
  // restored only after the engine has been destroyed.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-sound-card");
  eng::MixerAudioEngine audio;
  ASSERT_FALSE(audio.IsOpen());
  EXPECT_EQ(audio.GetDriverName(), "");

  audio.Preload("Rez/media/CueCollision.ogg");
  std::set<AudioId> seen;
  for (int i = 0; i < 50; ++i) {
    // The file does not exist, yet an id is still expected: without a device the engine does not
    // report load failures, so game code behaves the same on a machine with no sound.
    AudioId id = audio.PlayEffect("Rez/media/NotEvenThere.ogg", i % 2 == 0);
    EXPECT_NE(id, eng::kInvalidAudioId);
    EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
    EXPECT_FALSE(audio.IsEffectPlaying(id));
  }
  audio.StopAllEffects();
  // Volumes and the music state are kept even though nothing can be heard, so settings screens and
  // pause logic read back what they set.
  audio.SetEffectsVolume(0.f);
  EXPECT_FLOAT_EQ(audio.GetEffectsVolume(), 0.f);
  audio.SetMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.5f);
  audio.PlayMusic("Rez/media/Menu.ogg");
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.PauseMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
  audio.ResumeMusic();
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.End();
  // Ending twice must do no harm, and an ended engine goes on handing out ids as a silent one.
  audio.End();
  EXPECT_FALSE(audio.IsMusicPlaying());
  EXPECT_NE(audio.PlayEffect("Rez/media/Click.ogg"), eng::kInvalidAudioId);
}

TEST(MixerAudio, TheMachinesOwnSetupOpensADeviceOrFallsSilent) {
  // With the variable set, the driver would be the environment's choice and not the machine's own,
  // which is what this test looks at.
  if (std::getenv("SDL_AUDIODRIVER")) GTEST_SKIP() << "SDL_AUDIODRIVER is set";
  eng::MixerAudioEngine audio;
  // Either outcome passes, but the two must agree: a driver name exists exactly when a device is
  // open.
  EXPECT_EQ(audio.IsOpen(), !audio.GetDriverName().empty());
  EXPECT_NE(audio.GetDriverName(), "disk") << "sound must never go to a file";
  EXPECT_NE(audio.GetDriverName(), "dummy");
  AudioId id = audio.PlayEffect("Rez/media/Missing.ogg");
  if (audio.IsOpen()) {
    EXPECT_EQ(id, eng::kInvalidAudioId) << "a missing file on a working device";
  } else {
    EXPECT_NE(id, eng::kInvalidAudioId) << "a silent engine still hands out ids";
  }
  audio.End();
}

// A short 16-bit stereo tone as a WAV file.
void WriteTone(const fs::path& path, float seconds) {
  const uint32_t rate = 44100;
  const uint16_t channels = 2;
  // Two seconds give 88200 frames, which is 176400 samples over both channels and 352800 bytes of
  // data.
  uint32_t frames = static_cast<uint32_t>(rate * seconds);
  std::vector<int16_t> samples(frames * channels);
  for (uint32_t f = 0; f < frames; ++f) {
    // An amplitude of 8000 stays well inside the 16-bit range, so the cast cannot overflow.
    auto v = static_cast<int16_t>(8000.0 * std::sin(f * 2.0 * 3.14159265 * 440.0 / rate));
    samples[f * 2] = samples[f * 2 + 1] = v;
  }
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, so 36 of them
  // count, plus the data.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  // Bytes per second, 44100 * 2 channels * 2 bytes = 176400, followed by the 4 bytes of one frame;
  // both must agree with the fields before them.
  u32(rate * channels * 2);
  u16(channels * 2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

class MixerOnDummyDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    m_root = fs::temp_directory_path() / ("audio_engine_test_" + std::to_string(getpid()));
    fs::create_directories(m_root / "Rez/media");
    WriteTone(m_root / "Rez/media/Tone.wav", 2.f);
    // FileUtils is shared by the whole process, so the old root is saved here and put back in
    // TearDown for the tests that follow.
    m_oldRoot = eng::FileUtils::Instance().GetPackageRoot();
    eng::FileUtils::Instance().SetPackageRoot(m_root.string());
  }
  void TearDown() override {
    eng::FileUtils::Instance().SetPackageRoot(m_oldRoot);
    // With an error_code, remove_all reports a failure instead of throwing, so a leftover file
    // does not fail the test.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }
  fs::path m_root;
  std::string m_oldRoot;
};

TEST_F(MixerOnDummyDevice, PlaysStopsAndGrowsChannelsWhenAllAreBusy) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  eng::MixerAudioEngine audio;
  if (!audio.IsOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  EXPECT_EQ(audio.GetDriverName(), "dummy");

  EXPECT_EQ(audio.PlayEffect("Rez/media/Missing.ogg"), eng::kInvalidAudioId);

  audio.Preload("Rez/media/Tone.wav");
  int firstChannels = audio.GetChannelCount();
  std::vector<AudioId> ids;
  std::set<AudioId> seen;
  // The effects loop so that none ends by itself and frees a channel; 8 more than the starting
  // count must therefore force new channels. The fourth argument cycles through -1, 0 and 1.
  for (int i = 0; i < firstChannels + 8; ++i) {
    AudioId id = audio.PlayEffect("Rez/media/Tone.wav", true, 1.f, (i % 3) - 1.f, 0.5f);
    ASSERT_NE(id, eng::kInvalidAudioId);
    EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
    ids.push_back(id);
  }
  EXPECT_GT(audio.GetChannelCount(), firstChannels) << "no channels were added when all were busy";
  // Growing must not cut off what was already playing, so the earliest effects are checked along
  // with the latest.
  for (AudioId id : ids) EXPECT_TRUE(audio.IsEffectPlaying(id)) << "effect " << id;

  audio.StopEffect(ids[3]);
  EXPECT_FALSE(audio.IsEffectPlaying(ids[3]));
  EXPECT_TRUE(audio.IsEffectPlaying(ids[4]));

  // A freed channel is reused, under a new id; the old id stays dead.
  AudioId pitched = audio.PlayEffect("Rez/media/Tone.wav", false, 1.5f);
  EXPECT_TRUE(audio.IsEffectPlaying(pitched));
  EXPECT_FALSE(audio.IsEffectPlaying(ids[3]));
  audio.StopEffect(ids[3]);  // stale id: must not stop what took its channel
  EXPECT_TRUE(audio.IsEffectPlaying(pitched));

  audio.SetEffectsVolume(0.f);  // still playing, silently
  EXPECT_TRUE(audio.IsEffectPlaying(ids[0]));
  audio.StopAllEffects();
  for (AudioId id : ids) EXPECT_FALSE(audio.IsEffectPlaying(id));

  audio.PlayMusic("Rez/media/Tone.wav", true);
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.PauseMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
  audio.ResumeMusic();
  EXPECT_TRUE(audio.IsMusicPlaying());
  // The looping tone was still playing, so this also shows that a failed load does not leave the
  // previous track running.
  audio.PlayMusic("Rez/media/NoMusic.ogg", true);
  EXPECT_FALSE(audio.IsMusicPlaying()) << "a track that cannot load must not count as playing";

  audio.End();
  EXPECT_FALSE(audio.IsOpen());
  // Tone.wav does exist, but the device is closed, so the id now comes from the silent behaviour.
  EXPECT_NE(audio.PlayEffect("Rez/media/Tone.wav"), eng::kInvalidAudioId);
}

}  // namespace
