#pragma once
#include "engine/audio.h"
#include "engine/component.h"

// A screen's music. It outlives the scene change and, once asked, lowers its own volume step
// by step and then destroys its object, so the music never stops abruptly.
class BackgroundMusic : public eng::Component {
  VORN_COMPONENT(BackgroundMusic)
  void Awake() override;
  void Start() override;
  void BGM_off();
  eng::Routine SlowlyReduceVolume(eng::Ref<eng::AudioSource> BGM);

 private:
  eng::Ref<eng::AudioSource> Musics;
};

// Asks the scene's music object (tagged "BGM") to fade out; nothing when there is none.
void RemoveBackgroundMusic(eng::Engine& engine);
