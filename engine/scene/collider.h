#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace eng {

// A box around its object's world position. A trigger tells the components on its object when
// another collider enters it (checked on every fixed tick).
class Collider : public Component {
  VORN_COMPONENT(Collider)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // world units
  bool isTrigger = false;
};

}  // namespace eng
