#pragma once
// 2D value types: vectors, sizes, rectangles, colours and affine transforms.
//
// Units are whatever the caller's space uses; the scene uses pixels with the
// origin at the bottom-left and y up. Angles passed to Affine are radians,
// counter-clockwise (nodes convert their clockwise degrees).

#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
  float x = 0.f;
  float y = 0.f;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float LengthSquared() const { return x * x + y * y; }
  float Distance(Vec2 o) const { return (*this - o).Length(); }
  constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
  constexpr float Cross(Vec2 o) const { return x * o.y - y * o.x; }
  // Unit vector; the zero vector stays zero.
  Vec2 Normalized() const {
    float len = Length();
    return len > 0.f ? Vec2{x / len, y / len} : Vec2{};
  }
};

struct Size {
  float width = 0.f;
  float height = 0.f;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;  // bottom-left corner
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr float MinX() const { return origin.x; }
  constexpr float MinY() const { return origin.y; }
  constexpr float MaxX() const { return origin.x + size.width; }
  constexpr float MaxY() const { return origin.y + size.height; }
  constexpr float MidX() const { return origin.x + size.width * 0.5f; }
  constexpr float MidY() const { return origin.y + size.height * 0.5f; }
  // Edges included.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= MinX() && p.x <= MaxX() && p.y >= MinY() && p.y <= MaxY();
  }
  constexpr bool Intersects(const Rect& o) const {
    return !(o.MinX() > MaxX() || o.MaxX() < MinX() || o.MinY() > MaxY() || o.MaxY() < MinY());
  }
  // Smallest rectangle holding both.
  Rect Union(const Rect& o) const;
  // Overlap of both; size 0 when they do not meet.
  Rect Intersection(const Rect& o) const;
  constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
  static const Color3B kWhite, kBlack, kRed, kGreen, kBlue, kYellow, kMagenta;
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(const Color4B&) const = default;
};

// Components 0..1.
struct Color4F {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit Color4F(Color4B c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
  constexpr bool operator==(const Color4F&) const = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

  static constexpr Affine Identity() { return {}; }
  static constexpr Affine Translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
  static constexpr Affine Scaling(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
  // Counter-clockwise, radians.
  static Affine Rotation(float radians);

  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies the linear part only (directions, sizes).
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this ∘ other: other is applied first.
  constexpr Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine Inverted() const;
  // Bounding box of a transformed rectangle.
  Rect ApplyRect(const Rect& r) const;
  constexpr bool operator==(const Affine&) const = default;
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float DegToRad(float deg) { return deg * kPi / 180.f; }
constexpr float RadToDeg(float rad) { return rad * 180.f / kPi; }
template <class T>
constexpr T Clamp(T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace eng
