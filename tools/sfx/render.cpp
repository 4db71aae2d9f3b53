#include "render.h"

#include <algorithm>
#include <cmath>

#include "room.h"
#include "voice.h"

namespace sfx {

Rendered RenderRecipe(const SoundRecipe& recipe) {
  double length = recipe.length;
  if (length <= 0.0) {
    length = 0.0;
    for (const NoteEvent& e : recipe.events) {
      length = std::max(length, e.start + NoteLength(recipe.voices[e.voice], e.gate));
    }
    length += recipe.tail;
  }
  size_t frames = static_cast<size_t>(std::llround(length * kSampleRate));
  frames = std::max<size_t>(frames, 1);

  // A loop is rendered twice in a row and the second pass kept: its start
  // then already holds the tails of notes and of the room from the end of the
  // first pass, exactly what the player hears when the file repeats.
  int passes = recipe.loop ? 2 : 1;
  size_t total = frames * passes;
  std::vector<float> left(total, 0.f), right(total, 0.f), reverbSend(total, 0.f), echoSend(total, 0.f);
  bool anyReverb = false, anyEcho = false;
  for (const NoteEvent& e : recipe.events) {
    const VoiceDef& v = recipe.voices[e.voice];
    // A note sounds the same in both passes: render it once, add it twice.
    std::vector<float> note = RenderNote(v, e);
    // Constant-power pan.
    double angle = (v.pan + 1.0) * 0.25 * 3.14159265358979323846;
    float gl = recipe.channels == 2 ? static_cast<float>(std::cos(angle) * std::sqrt(2.0)) : 1.f;
    float gr = recipe.channels == 2 ? static_cast<float>(std::sin(angle) * std::sqrt(2.0)) : 1.f;
    bool toReverb = v.reverbSend > 0.f && recipe.reverbLevel > 0.f;
    bool toEcho = v.echoSend > 0.f && recipe.echoLevel > 0.f;
    anyReverb = anyReverb || toReverb;
    anyEcho = anyEcho || toEcho;
    for (int pass = 0; pass < passes; ++pass) {
      size_t start = static_cast<size_t>(std::llround(e.start * kSampleRate)) + pass * frames;
      if (start >= total) continue;
      size_t n = std::min(note.size(), total - start);
      for (size_t i = 0; i < n; ++i) {
        left[start + i] += note[i] * gl;
        right[start + i] += note[i] * gr;
      }
      if (toReverb) {
        for (size_t i = 0; i < n; ++i) reverbSend[start + i] += note[i] * v.reverbSend;
      }
      if (toEcho) {
        for (size_t i = 0; i < n; ++i) echoSend[start + i] += note[i] * v.echoSend;
      }
    }
  }
  if (anyEcho) {
    // The echo feeds the reverb a little too, so repeats sit in the same room.
    std::vector<float> el(total, 0.f), er(total, 0.f);
    AddEcho(echoSend, recipe.echoTime, recipe.echoFeedback, recipe.echoLevel, el, er);
    for (size_t i = 0; i < total; ++i) {
      left[i] += el[i];
      right[i] += er[i];
      reverbSend[i] += 0.5f * (el[i] + er[i]) * 0.5f;
    }
  }
  if (anyReverb) {
    Reverb room(recipe.reverbSize, recipe.reverbDamp);
    room.Process(reverbSend, recipe.reverbLevel, left, right);
  }

  Rendered out;
  out.channels = recipe.channels;
  out.frames = frames;
  out.samples.resize(frames * recipe.channels);
  size_t offset = (passes - 1) * frames;
  for (size_t i = 0; i < frames; ++i) {
    if (recipe.channels == 2) {
      out.samples[2 * i] = left[offset + i];
      out.samples[2 * i + 1] = right[offset + i];
    } else {
      out.samples[i] = 0.5f * (left[offset + i] + right[offset + i]);
    }
  }
  if (!recipe.loop) {
    // A sound cut short by its length ends in a 3 ms fade, not a click.
    size_t fade = std::min<size_t>(frames, kSampleRate * 3 / 1000);
    for (size_t i = 0; i < fade; ++i) {
      float g = static_cast<float>(i) / fade;
      for (int c = 0; c < out.channels; ++c) out.samples[(frames - 1 - i) * out.channels + c] *= g;
    }
  }
  return out;
}

float PeakOf(const std::vector<float>& samples) {
  float peak = 0.f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

float RmsOf(const std::vector<float>& samples) {
  if (samples.empty()) return 0.f;
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / samples.size()));
}

float LevelGain(const SoundRecipe& recipe, const Rendered& mix, float peakLimitDb) {
  float peak = PeakOf(mix.samples);
  if (peak <= 0.f) return 1.f;
  float peakLimit = std::pow(10.f, peakLimitDb / 20.f);
  float target = std::pow(10.f, recipe.levelDb / 20.f);
  float gain = 1.f;
  if (recipe.levelMode == LevelMode::Peak) {
    gain = std::min(target, peakLimit) / peak;
  } else {
    float rms = RmsOf(mix.samples);
    gain = rms > 0.f ? target / rms : 1.f;
    gain = std::min(gain, peakLimit / peak);
  }
  return gain;
}

}  // namespace sfx
