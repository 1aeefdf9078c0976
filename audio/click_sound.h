#pragma once
#include "engine/scene/audio.h"
#include "engine/scene/component.h"

// Plays its sound whenever another collider enters this object's trigger volume.
class ClickSound : public eng::Component {
  VORN_COMPONENT(ClickSound)
  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  eng::Ref<eng::AudioSource> audioSource;
};
