#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace eng {

// A perspective camera looking along +z from its object's world position. Objects under a
// `WorldSpace` root are drawn through it; anything farther than the far clip plane is not drawn.
class Camera : public Component {
  VORN_COMPONENT(Camera)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  float fieldOfView = 60;  // vertical, degrees, over the design canvas height
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // Design-canvas units per world unit at distance 1.
  [[nodiscard]] float focalLength() const;
  // World point -> design canvas point (x right, y up, origin at the centre); z is the distance
  // from the camera.
  [[nodiscard]] Vec3 WorldToCanvas(Vec3 world) const;
  // Screen pixel (y down) at `distance` in front of the camera -> world point.
  [[nodiscard]] Vec3 ScreenToWorldPoint(Vec2 screen, float distance) const;
};

// Marks the root of a subtree laid out in world units and drawn through the main camera.
class WorldSpace : public Component {
  VORN_COMPONENT(WorldSpace)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
};

// Makes the drawing order of this subtree follow its distance from the camera (far first).
class DepthSorted : public Component {
  VORN_COMPONENT(DepthSorted)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
};

}  // namespace eng
