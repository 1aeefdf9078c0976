/*
 * Small value types for vectors, colours and rectangles, with the arithmetic on them.
 */
#pragma once
#include <cmath>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  [[nodiscard]] float sqrMagnitude() const { return x * x + y * y + z * z; }
};

// Multiplies component by component, unlike operator*, which takes a single factor.
inline Vec3 Scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color a, Color b) = default;
};

// Axis-aligned rectangle in screen pixels (y down).
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  // All four edges count as inside, so rectangles that share an edge both contain its points.
  [[nodiscard]] bool contains(float px, float py) const {
    return px >= x && px <= x + w && py >= y && py <= y + h;
  }
};

// t is not clamped: Lerp(0, 10, 1.5) gives 15.
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace eng
