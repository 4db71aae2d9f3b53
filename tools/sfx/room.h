#pragma once
// The shared room of a sound: a stereo reverb (parallel damped combs into
// series all-passes) and a ping-pong echo, both fed by the voices' sends.

#include <cstddef>
#include <vector>

namespace sfx {

class Reverb {
 public:
  // `size` 0..1 sets the decay, `damp` 0..1 darkens the tail.
  Reverb(float size, float damp);
  // Adds the reverb of `send` (mono) to `left` and `right`, scaled by `level`.
  void Process(const std::vector<float>& send, float level, std::vector<float>& left, std::vector<float>& right);

 private:
  struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0.f;
  };
  struct Allpass {
    std::vector<float> line;
    size_t pos = 0;
  };
  float m_feedback, m_damp;
  Comb m_combs[2][8];
  Allpass m_allpasses[2][4];
};

// Ping-pong echo: the first repeat on the left, the next on the right...
void AddEcho(const std::vector<float>& send, float seconds, float feedback, float level, std::vector<float>& left,
             std::vector<float>& right);

}  // namespace sfx
