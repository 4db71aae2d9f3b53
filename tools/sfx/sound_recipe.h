#pragma once
// A sound recipe: voices (oscillator, pitch bend, envelope, filters) and
// when they play. Effects trigger voices with `at` lines; music lays notes
// out in patterns of steps and chains the patterns into tracks.
//
// File settings (anywhere; "#" starting a word begins a comment):
//   channels 2                  1 (mono, default) or 2
//   length   0.4                seconds; default: until the last voice ends
//   tail     0.3                extra seconds after the last voice (echo, reverb)
//   loop                        exactly `length` long; sound that runs past the
//                               end comes back in at the start, so the file
//                               joins itself without a seam
//   level    peak -1            peak in dBFS, or: level rms -20 (peak stays <= -1)
//   quality  0.4                Vorbis quality, -0.1 .. 1
//   reverb   0.7 0.4 0.25       room size, damping, return level (0..1)
//   echo     0.3 0.35 0.3       delay seconds, feedback, return level
//   tempo    104                beats per minute (music)
//   steps    4                  steps per beat (music)
//   swing    0.15               every second step is late by this part of a step
//
// Voices:
//   voice NAME
//     wave    sine|triangle|square|saw|pulse|noise|pink
//     pulse   0.25              pulse width of `pulse`
//     freq    440 | A4          pitch of `at` lines and `x` steps
//     bend    12 0 0.05 [-2 0.3]  semitones: start, then target and time, ...
//     vibrato 5.5 0.2 [0.1]     rate Hz, depth semitones, delay s
//     detune  8                 a second oscillator this many cents above
//     fm      3.5 2.0 [0.2]     sine modulator: frequency ratio, index,
//                               index decay time (0 = constant)
//     env     0.002 0.2 0 0.05 [2]  attack, decay, sustain level, release, curve
//     hold    0.3               gate length of `at` lines (default attack + decay)
//     gate    0.85              part of a step count that a music note holds
//     filter  lowpass 3000 0.7 [500 0.2]   type, Hz, Q, [end Hz, sweep time]
//     drive   2                 tanh saturation
//     gain    -6                dB
//     pan     -0.3              -1 left .. 1 right
//     sends   0.3 0.1           reverb and echo send levels
//     transpose 12              semitones added to every note name
//     at      0.1 [E6|660|x] [gate] [velocity]   plays the voice once (x: its freq)
//
// Music:
//   pattern NAME VOICE  C4 - . E4+G4 x X! x? | ...
//     a token per step: note, chord (notes joined by +), x (the voice's own
//     pitch), . (rest), - (holds the previous note one more step), | (ignored);
//     a trailing ! plays it accented, ? soft. Lines with the same name append.
//   track LANE  intro verse*2 tune@bells rest:16 ...   patterns in a row from
//     time 0 (NAME@VOICE plays a pattern on another voice, rest:N is N silent
//     steps); lines with the same lane append.

#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

enum class Wave { Sine, Triangle, Square, Saw, Pulse, Noise, Pink };
enum class FilterType { Lowpass, Highpass, Bandpass };

struct FilterDef {
  FilterType type = FilterType::Lowpass;
  float freq = 1000.f, q = 0.707f;
  float endFreq = 0.f, time = 0.f;  // sweep; time 0 = fixed
};

struct BendSegment {
  float semitones = 0.f, time = 0.f;
};

struct Envelope {
  float attack = 0.002f, decay = 0.2f, sustain = 0.f, release = 0.02f, curve = 2.f;
};

struct VoiceDef {
  std::string name;
  Wave wave = Wave::Sine;
  float pulseWidth = 0.5f;
  float freq = 440.f;
  float bendStart = 0.f;
  std::vector<BendSegment> bend;
  float vibratoRate = 0.f, vibratoDepth = 0.f, vibratoDelay = 0.f;
  float detuneCents = 0.f;
  float fmRatio = 0.f, fmIndex = 0.f, fmDecay = 0.f;
  Envelope env;
  float hold = -1.f;  // < 0: attack + decay
  float gateFraction = 0.85f;
  std::vector<FilterDef> filters;
  float drive = 0.f;
  float gainDb = 0.f;
  float pan = 0.f;
  float reverbSend = 0.f, echoSend = 0.f;
  float transpose = 0.f;
};

struct NoteEvent {
  int voice = 0;
  double start = 0.0, gate = 0.0;
  float freq = 440.f;
  float velocity = 1.f;
  uint32_t seed = 0;
};

enum class LevelMode { Peak, Rms };

struct SoundRecipe {
  int channels = 1;
  double length = -1.0;  // < 0: automatic
  double tail = 0.0;
  bool loop = false;
  LevelMode levelMode = LevelMode::Peak;
  float levelDb = -1.f;
  float quality = 0.4f;
  float reverbSize = 0.f, reverbDamp = 0.5f, reverbLevel = 0.f;
  float echoTime = 0.f, echoFeedback = 0.f, echoLevel = 0.f;
  double tempo = 120.0;
  int stepsPerBeat = 4;
  double swing = 0.0;
  std::vector<VoiceDef> voices;
  std::vector<NoteEvent> events;  // sorted by start
};

// Parses recipe text. On failure returns false with `error` = "line N: ...".
bool ParseSoundRecipe(const std::string& text, SoundRecipe& recipe, std::string& error);

// "A4" -> 440, "C#5", "Bb2"; false when `word` is not a note name.
bool NoteFrequency(const std::string& word, float& hz);

}  // namespace sfx
