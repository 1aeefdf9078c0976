#pragma once
#include "engine/scene/audio.h"
#include "engine/scene/component.h"

// A screen's music. It outlives the scene change and, once asked, lowers its own volume step
// by step and then destroys its object, so the music never stops abruptly.
class BackgroundMusic : public eng::Component {
  VORN_COMPONENT(BackgroundMusic)
  void Awake() override;
  void Start() override;
  void BGM_off();
  eng::Routine SlowlyReduceVolume(eng::Ref<eng::AudioSource> BGM);
  // On its way out: a screen left earlier asked it to fade.
  [[nodiscard]] bool fading() const { return fading_; }
  // Music switched off: a track still fading out goes silent now and ends.
  void Silence();

 private:
  eng::Ref<eng::AudioSource> Musics;
  bool fading_ = false;
};

// Asks the leaving screen's music (tagged "BGM") to fade out; nothing when there is none. A
// track still fading from a screen left before is not the leaving screen's and keeps its pace.
void RemoveBackgroundMusic(eng::Engine& engine);
// Silences every track still fading out (the music switch went off).
void SilenceFadingMusic(eng::Engine& engine);
