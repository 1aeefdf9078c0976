/*
 * Moves an object around the rest position captured in Awake, advancing a loop phase by frame time
 * on each Update.
 */
#include "engine/scene/idle_animation.h"

#include <cmath>
#include <numbers>

#include "engine/scene/engine.h"

namespace eng {

void IdleAnimation::Awake() {
  rest_ = gameObject().localPosition;
}

void IdleAnimation::Update() {
  if (!running || period <= 0) return;
  phase_ += engine().time().deltaTime / period;
  // Keeps only the fraction, so 1.02 becomes 0.02 and the phase stays within one loop however long
  // it runs.
  phase_ -= std::floor(phase_);
  const double a = phase_ * 2 * std::numbers::pi;
  // A figure-of-eight drift: sideways once per loop, up and down twice.
  gameObject().localPosition = {rest_.x + amplitude.x * static_cast<float>(std::sin(a)),
                                rest_.y + amplitude.y * static_cast<float>(std::sin(2 * a)),
                                rest_.z + amplitude.z * static_cast<float>(std::sin(a))};
}

}  // namespace eng
