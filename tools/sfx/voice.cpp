#include "voice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sfx {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kMinAttack = 0.0003f;  // a hard start still must not click
constexpr float kMinRelease = 0.003f;
// Every voice ends in a high-pass at 20 Hz, before its envelope: pulse
// waves narrower or wider than a square, and saturation of lopsided shapes,
// carry a DC offset that the envelope would turn into a thump below hearing,
// costing headroom. The filter starts settled on the offset of the note's
// first 50 ms, so that it does not ring out the offset at the note's start.
constexpr float kDcCutHz = 20.f;
constexpr double kDcSettleSeconds = 0.05;

float Shape(float x, float curve) { return std::pow(std::clamp(x, 0.f, 1.f), curve); }

// Envelope level at `t` seconds for a note held for `gate` seconds.
float EnvelopeAt(const Envelope& e, double gate, double t) {
  float attack = std::max(e.attack, kMinAttack);
  auto held = [&](double s) -> float {
    if (s < attack) return static_cast<float>(s / attack);
    if (s < attack + e.decay) {
      return e.sustain + (1.f - e.sustain) * Shape(1.f - static_cast<float>((s - attack) / e.decay), e.curve);
    }
    return e.sustain;
  };
  if (t < gate) return held(t);
  float release = std::max(e.release, kMinRelease);
  return held(gate) * Shape(1.f - static_cast<float>((t - gate) / release), e.curve);
}

// Band-limited step correction for saw and square edges.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Wrap(double phase) { return phase - std::floor(phase); }

// sin(2 pi p) for p in [0, 1) from a table with linear interpolation: the
// oscillators' hot path. Error below -100 dB, far under the codec's noise.
class SineTable {
 public:
  SineTable() {
    for (int i = 0; i <= kSize; ++i) m_table[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSize));
  }
  float operator()(double p) const {
    double x = p * kSize;
    int i = static_cast<int>(x);
    float f = static_cast<float>(x - i);
    return m_table[i] + (m_table[i + 1] - m_table[i]) * f;
  }

 private:
  static constexpr int kSize = 4096;
  float m_table[kSize + 1];
};

const SineTable& Sine() {
  static const SineTable table;
  return table;
}

class Oscillator {
 public:
  Oscillator(Wave wave, float pulseWidth, uint32_t seed) : m_wave(wave), m_width(pulseWidth), m_rng(seed | 1u) {}

  // `offset` shifts the phase (FM), in cycles; `dt` is frequency / rate.
  float Next(double dt, double offset) {
    double p = offset != 0.0 ? Wrap(m_phase + offset) : m_phase;
    double out = 0.0;
    switch (m_wave) {
      case Wave::Sine:
        out = Sine()(p);
        break;
      case Wave::Triangle:
        out = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        break;
      case Wave::Saw:
        out = 2.0 * p - 1.0 - PolyBlep(p, dt);
        break;
      case Wave::Square:
      case Wave::Pulse: {
        double w = m_wave == Wave::Square ? 0.5 : m_width;
        out = (p < w ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(Wrap(p - w + 1.0), dt);
        break;
      }
      case Wave::Noise:
        out = White();
        break;
      case Wave::Pink: {
        // Three first-order stages summed: close to -3 dB per octave.
        double w = White();
        m_b0 = 0.99765 * m_b0 + w * 0.0990460;
        m_b1 = 0.96300 * m_b1 + w * 0.2965164;
        m_b2 = 0.57000 * m_b2 + w * 1.0526913;
        out = (m_b0 + m_b1 + m_b2 + w * 0.1848) * 0.25;
        break;
      }
    }
    m_phase += dt;
    if (m_phase >= 1.0) m_phase -= std::floor(m_phase);
    return static_cast<float>(out);
  }
  void SetPhase(double phase) { m_phase = phase; }

 private:
  double White() {
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return m_rng / 2147483648.0 - 1.0;
  }

  Wave m_wave;
  float m_width;
  uint32_t m_rng;
  double m_phase = 0.0;
  double m_b0 = 0.0, m_b1 = 0.0, m_b2 = 0.0;
};

// Two-pole state-variable filter (trapezoidal integration): stable under fast
// cutoff sweeps.
class Filter {
 public:
  explicit Filter(const FilterDef& def) : m_def(def) {}

  void Tune(double t) {
    double f = m_def.freq;
    if (m_def.time > 0.f && m_def.endFreq > 0.f) {
      double x = std::min(t / m_def.time, 1.0);
      f = m_def.freq * std::pow(m_def.endFreq / m_def.freq, x);
    }
    f = std::clamp(f, 10.0, 0.45 * kSampleRate);
    double g = std::tan(kPi * f / kSampleRate);
    m_k = 1.0 / m_def.q;
    m_a1 = 1.0 / (1.0 + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
  }

  // As if `in` had been the input for ever (the high-pass then gives 0).
  void Settle(double in) {
    m_ic1 = 0.0;
    m_ic2 = in;
  }

  float Process(float in) {
    double v3 = in - m_ic2;
    double v1 = m_a1 * m_ic1 + m_a2 * v3;
    double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    switch (m_def.type) {
      case FilterType::Lowpass:
        return static_cast<float>(v2);
      case FilterType::Highpass:
        return static_cast<float>(in - m_k * v1 - v2);
      case FilterType::Bandpass:
        return static_cast<float>(m_k * v1);
    }
    return in;
  }

 private:
  FilterDef m_def;
  double m_k = 1.0, m_a1 = 0.0, m_a2 = 0.0, m_a3 = 0.0;
  double m_ic1 = 0.0, m_ic2 = 0.0;
};

// Pitch offset in semitones at `t` along the bend path.
float BendAt(const VoiceDef& v, double t) {
  float from = v.bendStart;
  for (const BendSegment& s : v.bend) {
    if (t < s.time) return from + (s.semitones - from) * static_cast<float>(s.time > 0.f ? t / s.time : 1.0);
    t -= s.time;
    from = s.semitones;
  }
  return from;
}

}  // namespace

double NoteLength(const VoiceDef& voice, double gate) {
  const Envelope& e = voice.env;
  double end = gate + std::max(e.release, kMinRelease);
  if (e.sustain <= 0.f) end = std::min(end, static_cast<double>(std::max(e.attack, kMinAttack) + e.decay));
  return std::max(end, 0.001);
}

std::vector<float> RenderNote(const VoiceDef& v, const NoteEvent& note) {
  size_t n = static_cast<size_t>(std::ceil(NoteLength(v, note.gate) * kSampleRate));
  std::vector<float> out(n);
  std::vector<float> gainAt(n);  // envelope times gain, applied after the high-pass
  Oscillator main(v.wave, v.pulseWidth, note.seed);
  Oscillator second(v.wave, v.pulseWidth, note.seed * 747796405u + 2891336453u);
  Oscillator modulator(Wave::Sine, 0.5f, 1u);
  // Detuned partners start apart so that the pair does not begin in phase.
  second.SetPhase(0.37);
  std::vector<Filter> filters;
  for (const FilterDef& f : v.filters) filters.emplace_back(f);

  float gain = std::pow(10.f, v.gainDb / 20.f) * note.velocity;
  float detune = std::pow(2.f, v.detuneCents / 1200.f);
  float driveNorm = v.drive > 0.f ? 1.f / std::tanh(v.drive) : 1.f;
  // Pitch, FM depth, filter tuning and the envelope move at a control rate
  // of one value per block (the envelope interpolated across it); the
  // oscillators and filters run per sample.
  constexpr size_t kBlock = 16;
  float level = EnvelopeAt(v.env, note.gate, 0.0);
  for (size_t block = 0; block < n; block += kBlock) {
    double t = static_cast<double>(block) / kSampleRate;
    size_t len = std::min(kBlock, n - block);
    for (Filter& f : filters) f.Tune(t);
    float semis = BendAt(v, t);
    if (v.vibratoDepth != 0.f && t >= v.vibratoDelay) {
      semis += v.vibratoDepth * static_cast<float>(std::sin(2.0 * kPi * v.vibratoRate * (t - v.vibratoDelay)));
    }
    double dt = note.freq * std::pow(2.0, semis / 12.0) / kSampleRate;
    double index = v.fmDecay > 0.f ? v.fmIndex * std::exp(-t / v.fmDecay) : v.fmIndex;
    float nextLevel = EnvelopeAt(v.env, note.gate, static_cast<double>(block + len) / kSampleRate);
    for (size_t j = 0; j < len; ++j) {
      double offset = 0.0;
      if (v.fmIndex != 0.f) offset = index * modulator.Next(dt * v.fmRatio, 0.0) / (2.0 * kPi);
      float s = main.Next(dt, offset);
      if (v.detuneCents != 0.f) s = 0.5f * (s + second.Next(dt * detune, offset));
      for (Filter& f : filters) s = f.Process(s);
      if (v.drive > 0.f) s = std::tanh(s * v.drive) * driveNorm;
      float env = level + (nextLevel - level) * static_cast<float>(j) / static_cast<float>(len);
      out[block + j] = s;
      gainAt[block + j] = env * gain;
    }
    level = nextLevel;
  }
  FilterDef dcCut;
  dcCut.type = FilterType::Highpass;
  dcCut.freq = kDcCutHz;
  dcCut.q = 0.7071f;
  Filter highpass(dcCut);
  highpass.Tune(0.0);
  const size_t settle = std::min(n, static_cast<size_t>(kDcSettleSeconds * kSampleRate));
  double offset = 0.0;
  for (size_t i = 0; i < settle; ++i) offset += out[i];
  highpass.Settle(settle > 0 ? offset / static_cast<double>(settle) : 0.0);
  for (size_t i = 0; i < n; ++i) out[i] = highpass.Process(out[i]) * gainAt[i];
  return out;
}

}  // namespace sfx
