#pragma once
#include <string>

#include "engine/io/assets.h"
#include "engine/platform/audio_device.h"
#include "engine/scene/component.h"

namespace eng {

// A sound source on an object. Whether it is playing is worked out from the clip's length on
// the unscaled clock, so it is exact on the virtual clock too.
class AudioSource : public Component {
  VORN_COMPONENT(AudioSource)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  AudioSource() = default;
  AudioSource(const AudioSource& other);

  [[nodiscard]] const Clip& clip() const { return clip_; }
  // A new clip stops what the source is playing, as a mixer channel given a new sound does.
  void SetClip(Clip clip);
  bool loop = false;
  bool playOnAwake = false;
  // A one-shot that, once started, is heard to its end even when its object goes away or is
  // hidden (the sound of a tap that also changes the screen).
  bool playsToEnd = false;

  [[nodiscard]] float volume() const { return volume_; }
  void SetVolume(float v);  // kept within 0..1
  void Play();              // from the start; nothing while disabled
  // CLIP is likely to be played from here soon: the device may get it ready (see
  // AudioDevice::Preload). The source's own clip is offered when it awakes.
  void Preload(const Clip& clip) const;
  void Stop();
  [[nodiscard]] bool isPlaying() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Record(const char* action) const;
  void StopUnlessPlayingToEnd();
  void EndVoiceTicket();
  Clip clip_;
  float volume_ = 1;
  int voice_ = -1;
  int voiceTicket_ = 0;  // while a spoken clip plays: its place in the engine's mix
  bool playing_ = false;
  double startedAt_ = 0;
  std::string playingClip_;
  double playingLength_ = 0;
};

}  // namespace eng
