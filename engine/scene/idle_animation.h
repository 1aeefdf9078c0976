#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace eng {

// A looping drift authored on an object (a gentle sway and bob around where it rests). Clearing
// `running` holds it where it is; setting it again carries on.
class IdleAnimation : public Component {
  VORN_COMPONENT(IdleAnimation)
  bool running = true;
  Vec3 amplitude{6, 4, 0};  // local units
  double period = 4;        // seconds per loop

  void Awake() override;
  void Update() override;

 private:
  Vec3 rest_{};
  double phase_ = 0;
};

}  // namespace eng
