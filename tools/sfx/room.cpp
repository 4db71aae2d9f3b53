/*
 * Adds a reverb and an echo to a stereo mix, summing into `left` and `right` instead of replacing
 * them. The reverb keeps its delay lines in the object, so a second Process call would continue
 * the tail of the first; AddEcho starts from silence on each call. Both outputs must hold at least
 * as many samples as `send`.
 */
#include "room.h"

#include <algorithm>

#include "voice.h"

namespace sfx {
namespace {

// Mutually prime delay lengths (samples at 44.1 kHz); the right channel's are
// a little longer, which spreads the tail across the stereo field.
constexpr int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;

}  // namespace

// Clamping holds the comb feedback in 0.7..0.98, below 1, so the tail dies away; size 0.5 gives
// 0.84.
Reverb::Reverb(float size, float damp)
    : m_feedback(0.7f + 0.28f * std::clamp(size, 0.f, 1.f)), m_damp(0.4f * std::clamp(damp, 0.f, 1.f)) {
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < 8; ++i) m_combs[ch][i].line.assign(kCombLengths[i] + ch * kStereoSpread, 0.f);
    for (int i = 0; i < 4; ++i) m_allpasses[ch][i].line.assign(kAllpassLengths[i] + ch * kStereoSpread, 0.f);
  }
}

void Reverb::Process(const std::vector<float>& send, float level, std::vector<float>& left,
                     std::vector<float>& right) {
  std::vector<float>* out[2] = {&left, &right};
  for (int ch = 0; ch < 2; ++ch) {
    for (size_t n = 0; n < send.size(); ++n) {
      float in = send[n] * 0.015f;
      float acc = 0.f;
      for (Comb& c : m_combs[ch]) {
        float y = c.line[c.pos];
        // A one-pole low-pass inside the loop: a larger m_damp keeps more of the previous value,
        // so highs fade first.
        c.store = y * (1.f - m_damp) + c.store * m_damp;
        c.line[c.pos] = in + c.store * m_feedback;
        if (++c.pos == c.line.size()) c.pos = 0;
        acc += y;
      }
      for (Allpass& a : m_allpasses[ch]) {
        float buffered = a.line[a.pos];
        a.line[a.pos] = acc + buffered * 0.5f;
        acc = buffered - acc;
        if (++a.pos == a.line.size()) a.pos = 0;
      }
      (*out[ch])[n] += acc * level;
    }
  }
}

void AddEcho(const std::vector<float>& send, float seconds, float feedback, float level, std::vector<float>& left,
             std::vector<float>& right) {
  size_t d = std::max<size_t>(1, static_cast<size_t>(seconds * kSampleRate));
  std::vector<float> l(d, 0.f), r(d, 0.f);
  float lpL = 0.f, lpR = 0.f;
  size_t pos = 0;
  for (size_t n = 0; n < send.size(); ++n) {
    float outL = l[pos], outR = r[pos];
    // Each pass round the loop loses a little treble, like a tape echo.
    lpL += 0.6f * (outL - lpL);
    lpR += 0.6f * (outR - lpR);
    // The send enters the left line alone and each line feeds the other. With feedback 0.5 the
    // repeats start at 1 left, 0.5 right, 0.25 left, before the treble loss.
    l[pos] = send[n] + lpR * feedback;
    r[pos] = lpL * feedback;
    if (++pos == d) pos = 0;
    left[n] += outL * level;
    right[n] += outR * level;
  }
}

}  // namespace sfx
