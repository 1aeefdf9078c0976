#pragma once
#include "engine/scene/component.h"
#include "engine/time/easing.h"

// Scene content: the object grows gently into place each time it is shown.
class PopIn : public eng::Component {
  VORN_COMPONENT(PopIn)
  float fromScale = 0.85f;
  double duration = 0.45;
  void OnEnable() override;
};
