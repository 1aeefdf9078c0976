/*
 * Converts between world points and the design canvas by similar triangles, with the camera's
 * position as the origin.
 */
#include "engine/scene/camera.h"

#include <cmath>
#include <numbers>

#include "engine/scene/engine.h"

namespace eng {

float Camera::focalLength() const {
  // Half the angle in radians: 60 degrees gives pi/6.
  const float half = fieldOfView * std::numbers::pi_v<float> / 360.0f;
  return (engine().config().canvasHeight / 2) / std::tan(half);
}

Vec3 Camera::WorldToCanvas(Vec3 world) const {
  const Vec3 d = world - gameObject().worldPosition();
  // At or behind the camera there is no projection; z tells the caller so.
  if (d.z <= 0) return {0, 0, d.z};
  const float k = focalLength() / d.z;
  return {d.x * k, d.y * k, d.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen, float distance) const {
  const Vec2 c = engine().ScreenToCanvas(screen);
  // Undoes the scale that WorldToCanvas applies.
  const float k = distance / focalLength();
  return gameObject().worldPosition() + Vec3{c.x * k, c.y * k, distance};
}

}  // namespace eng
