#pragma once
// Renders one note of a voice: oscillator (with pitch bend, vibrato, detune
// and FM), envelope, filters, saturation, gain and a high-pass at 20 Hz. The note is mono; the
// mixer places it in the stereo field and feeds the room sends.

#include <vector>

#include "sound_recipe.h"

namespace sfx {

constexpr int kSampleRate = 44100;

// Seconds from the note's start until its envelope has ended.
double NoteLength(const VoiceDef& voice, double gate);

// The note's samples from its start, NoteLength seconds long (rounded up).
std::vector<float> RenderNote(const VoiceDef& voice, const NoteEvent& note);

}  // namespace sfx
