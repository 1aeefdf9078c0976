/*
 * Passes sounds on to inner_ when they can play, and holds back loops that cannot start yet under
 * ids of its own. A held loop starts once the sounds are here, its clip is ready and Unlock has
 * run, in whichever order these come; one-shot sounds are refused instead of held.
 */
#include "engine/backends/web/audio_gate.h"

eng::Result<int> AudioGate::Play(const eng::AudioClip& clip, float volume, bool loop) {
  if (!soundsHere_) {
    // A sound played when its file comes would come late: only the music waits.
    if (!loop) return eng::Failure{"the sounds have not come yet"};
    const int id = nextHeld_++;
    // Voice -1 means not started. Nothing is requested from the loader yet: SoundsArrived does
    // that for entries still waiting.
    held_[id] = {clip, volume, -1, true};
    return id;
  }
  const bool decoded = !loader_ || loader_->Ready(clip.file);
  if (unlocked_ && (!loop || decoded)) {
    if (!decoded) loader_->DecodingInFrame(clip.file);
    return inner_.Play(clip, volume, loop);
  }
  if (!loop) return eng::Failure{"no sound before the first touch"};
  const int id = nextHeld_++;
  Held& h = held_[id] = {clip, volume, -1, !decoded};
  if (h.waiting) loader_->Request(clip.file);
  return id;
}

// If the play fails, voice stays -1, so Stop and SetVolume leave inner_ alone for this entry.
void AudioGate::Start(Held& h) {
  h.waiting = false;
  if (loader_ && !loader_->Ready(h.clip.file)) loader_->DecodingInFrame(h.clip.file);
  h.voice = inner_.Play(h.clip, h.volume, true).value_or(-1);
}

void AudioGate::Stop(int voice) {
  if (const auto it = held_.find(voice); it != held_.end()) {
    if (it->second.voice >= 0) inner_.Stop(it->second.voice);
    // Erasing a loop that has not started also keeps the later events from starting it.
    held_.erase(it);
    return;
  }
  inner_.Stop(voice);
}

void AudioGate::SetVolume(int voice, float volume) {
  if (const auto it = held_.find(voice); it != held_.end()) {
    // Kept even before the loop starts, since Start plays at the stored volume.
    it->second.volume = volume;
    if (it->second.voice >= 0) inner_.SetVolume(it->second.voice, volume);
    return;
  }
  inner_.SetVolume(voice, volume);
}

void AudioGate::Preload(const eng::AudioClip& clip) {
  if (!loader_) return;
  if (!soundsHere_) {
    preloadWhenHere_.insert(clip.file);
    return;
  }
  if (!loader_->Ready(clip.file)) loader_->Request(clip.file);
}

void AudioGate::Unlock() {
  if (unlocked_) return;
  unlocked_ = true;
  for (auto& [id, h] : held_)
    if (h.voice < 0 && !h.waiting) Start(h);
}

void AudioGate::SoundsArrived() {
  if (soundsHere_) return;
  soundsHere_ = true;
  for (auto& [id, h] : held_) {
    if (!h.waiting) continue;
    if (loader_ && !loader_->Ready(h.clip.file)) {
      loader_->Request(h.clip.file);
      continue;
    }
    // While still locked, clearing this leaves the start to Unlock, which skips waiting entries.
    h.waiting = false;
    if (unlocked_) Start(h);
  }
  if (loader_)
    for (const std::string& file : preloadWhenHere_)
      if (!loader_->Ready(file)) loader_->Request(file);
  preloadWhenHere_.clear();
}

void AudioGate::ClipArrived(const std::string& file) {
  for (auto& [id, h] : held_) {
    if (!h.waiting || h.clip.file != file) continue;
    h.waiting = false;
    if (unlocked_) Start(h);
  }
}
