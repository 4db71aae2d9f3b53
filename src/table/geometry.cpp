#include "table/geometry.h"

#include <cmath>
#include <cstdint>

namespace {

// |B'(u)| of the quadratic whose squared speed is A u² + B u + C.
double Speed(double A, double B, double C, double u) {
  const double squared = A * u * u + B * u + C;
  return squared > 0.0 ? std::sqrt(squared) : 0.0;
}

// Simpson's rule over [0, t]; only for the degenerate curves.
double IntegratedLength(double A, double B, double C, double t) {
  constexpr int kIntervals = 256;  // even
  const double h = t / kIntervals;
  double sum = Speed(A, B, C, 0.0) + Speed(A, B, C, t);
  for (int i = 1; i < kIntervals; ++i) sum += Speed(A, B, C, i * h) * (i % 2 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

}  // namespace

eng::Vec2 Math_getNormal(eng::Vec2 a, eng::Vec2 b) {
  eng::Vec2 v = a - b;
  const float lengthSquared = v.x * v.x + v.y * v.y;
  if (lengthSquared != 0.f) v = v * (1.f / sqrtf(lengthSquared));
  return v;
}

eng::Vec2 Math_pointRotation(eng::Vec2 v, float angle, bool inDegrees) {
  if (inDegrees) angle = angle * 3.1415927f / 180.f;
  const float r = static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y)));
  // The angle of v is measured from +y towards +x, so adding turns clockwise.
  const double theta = std::atan2(static_cast<double>(v.x), static_cast<double>(v.y)) + angle;
  return {static_cast<float>(r * std::sin(theta)), static_cast<float>(r * std::cos(theta))};
}

float Math_p2pDistance(eng::Vec2 a, eng::Vec2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float sum = dx * dx + dy * dy;
  return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

float Math_getBezierLength(const eng::BezierConfig& config, float t) {
  const eng::Vec2 p0 = config.control1;
  const eng::Vec2 p1 = config.control2;
  const eng::Vec2 p2 = config.end;
  const int32_t ax = static_cast<int32_t>(p0.x - 2.f * p1.x + p2.x);
  const int32_t ay = static_cast<int32_t>(p0.y - 2.f * p1.y + p2.y);
  const int32_t bx = static_cast<int32_t>(2.f * p1.x - 2.f * p0.x);
  const int32_t by = static_cast<int32_t>(2.f * p1.y - 2.f * p0.y);
  // 64-bit so that screen-sized curves cannot overflow.
  const double A = static_cast<double>(4 * (int64_t{ax} * ax + int64_t{ay} * ay));
  const double B = static_cast<double>(4 * (int64_t{ax} * bx + int64_t{ay} * by));
  const double C = static_cast<double>(int64_t{bx} * bx + int64_t{by} * by);
  const double tt = t;
  const double S = std::sqrt(A * tt * tt + B * tt + C);
  const double sA = std::sqrt(A);
  const double sC = std::sqrt(C);
  const double length =
      (2.0 * sA * (2.0 * A * tt * S + B * (S - sC)) +
       (B * B - 4.0 * A * C) * (std::log(B + 2.0 * sA * sC) - std::log(2.0 * A * tt + B + 2.0 * sA * S))) /
      (8.0 * std::pow(A, 1.5));
  if (std::isfinite(length)) return static_cast<float>(length);
  // A straight or folded-back curve (A = 0, or B² = 4AC with a log of 0).
  return static_cast<float>(IntegratedLength(A, B, C, tt));
}

float Math_getBezierLength(eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2, float t) {
  return Math_getBezierLength(eng::BezierConfig{p0, p1, p2}, t);
}
