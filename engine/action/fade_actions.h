#pragma once
// Actions on a node's opacity (0-255), rounded to the nearest step.

#include <cstdint>

#include "engine/action/action.h"

namespace eng {

class FadeTo : public FiniteTimeAction {
 public:
  static FadeTo* Create(float duration, uint8_t opacity);
  void StartWithTarget(Node* target) override;
  void Update(float t) override;

 protected:
  FadeTo(float duration, uint8_t opacity) : FiniteTimeAction(duration), m_end(opacity) {}

 private:
  uint8_t m_start = 255;
  uint8_t m_end;
};

// From the current opacity to 255.
class FadeIn : public FadeTo {
 public:
  static FadeIn* Create(float duration);

 protected:
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// From the current opacity to 0.
class FadeOut : public FadeTo {
 public:
  static FadeOut* Create(float duration);

 protected:
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

}  // namespace eng
