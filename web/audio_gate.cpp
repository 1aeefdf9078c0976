/*
 * Passes calls to the inner device, except for loops started before Unlock: their handles stay in
 * held_ afterwards too, so a caller's early handle still reaches the real voice.
 */
#include "web/audio_gate.h"

int AudioGate::Play(const eng::AudioClip& clip, float volume, bool loop) {
  if (unlocked_) return inner_.Play(clip, volume, loop);
  if (!loop) return -1;
  const int id = nextHeld_++;
  held_[id] = {clip, volume, -1};
  return id;
}

void AudioGate::Stop(int voice) {
  if (const auto it = held_.find(voice); it != held_.end()) {
    if (it->second.voice >= 0) inner_.Stop(it->second.voice);
    held_.erase(it);
    return;
  }
  inner_.Stop(voice);
}

void AudioGate::SetVolume(int voice, float volume) {
  if (const auto it = held_.find(voice); it != held_.end()) {
    // Kept even before there is a voice, so that Unlock starts the loop at the latest volume.
    it->second.volume = volume;
    if (it->second.voice >= 0) inner_.SetVolume(it->second.voice, volume);
    return;
  }
  inner_.SetVolume(voice, volume);
}

void AudioGate::Unlock() {
  if (unlocked_) return;
  unlocked_ = true;
  for (auto& [id, h] : held_) h.voice = inner_.Play(h.clip, h.volume, true);
}
