#pragma once
#include "engine/core/result.h"
#include "engine/io/assets.h"

namespace eng {

// Where sound goes: the desktop mixes it for real, the headless backend records it.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // A voice handle (>= 0), or why the clip cannot be played (no sound device, no such file).
  virtual Result<int> Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  // Lowers the music (clips of the "music/" folder) to `gain` (0..1) with a short ramp, or
  // brings it back with 1; beside the volume of each voice, which stays as it was set.
  virtual void SetMusicDuck(float gain) = 0;
  // The clip is likely to be played soon: a device that decodes slowly may decode it now, ahead
  // of its first play. Nothing else changes; by default nothing happens at all.
  virtual void Preload(const AudioClip& /*clip*/) {}
};

}  // namespace eng
