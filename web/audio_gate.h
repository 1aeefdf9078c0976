#pragma once
#include <map>

#include "engine/audio.h"

// Browsers let a page make sound only after a touch. Until then the app runs as usual; what it
// plays is dropped, except the looping music, which is held and starts when sound is unlocked,
// so the first touch brings in the music of the screen the child is on.
class AudioGate : public eng::AudioDevice {
 public:
  explicit AudioGate(eng::AudioDevice& inner) : inner_(inner) {}

  int Play(const eng::AudioClip& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;

  void Unlock();
  [[nodiscard]] bool unlocked() const { return unlocked_; }
  [[nodiscard]] int heldVoices() const { return static_cast<int>(held_.size()); }

 private:
  // Handles of held music are far above the mixer's own, so the two never meet.
  static constexpr int kHeldBase = 1 << 30;
  struct Held {
    eng::AudioClip clip;
    float volume = 1;
    int voice = -1;  // the mixer's handle once unlocked
  };
  eng::AudioDevice& inner_;
  bool unlocked_ = false;
  int nextHeld_ = kHeldBase;
  std::map<int, Held> held_;
};
