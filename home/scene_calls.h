#pragma once
#include "engine/scene/component.h"
#include "engine/scene/ui.h"

// Scene content that calls operations on its own: once `delay` seconds after the scene starts,
// then every `interval` seconds when that is positive.
class SceneCalls : public eng::Component {
  VORN_COMPONENT(SceneCalls)
  eng::ButtonEvent calls;
  double delay = 0;
  double interval = 0;

  void Start() override;
  void Fire() { calls.Invoke(); }
  void RemapReferences(const eng::CloneMap& map) override { calls.Remap(map); }
};
