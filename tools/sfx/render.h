#pragma once
// Turns a recipe into samples: every note rendered and mixed, the room added,
// a loop folded so that its end runs into its start, and the level set.

#include <cstddef>
#include <vector>

#include "sound_recipe.h"

namespace sfx {

struct Rendered {
  int channels = 1;
  size_t frames = 0;
  std::vector<float> samples;  // interleaved
};

// Mixes the recipe at kSampleRate, before the level is set.
Rendered RenderRecipe(const SoundRecipe& recipe);

// Gain that brings the mix to the recipe's level: its peak to the given
// dBFS, or its RMS, never letting the peak above `peakLimitDb`.
float LevelGain(const SoundRecipe& recipe, const Rendered& mix, float peakLimitDb);

float PeakOf(const std::vector<float>& samples);
float RmsOf(const std::vector<float>& samples);

}  // namespace sfx
