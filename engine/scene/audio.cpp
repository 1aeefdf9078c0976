#include "engine/scene/audio.h"

#include <algorithm>
#include <utility>

#include "engine/platform/audio_mix.h"
#include "engine/scene/engine.h"

namespace eng {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      playsToEnd(other.playsToEnd),
      clip_(other.clip_),
      volume_(other.volume_) {}

void AudioSource::Record(const char* action) const {
  engine().trace().Emit("audio", {{"source", gameObject().path()},
                                  {"clip", playingClip_.empty() ? Json() : Json(playingClip_)},
                                  {"action", action},
                                  {"volume", volume_}});
}

void AudioSource::SetVolume(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == volume_) return;
  volume_ = v;
  if (voice_ >= 0 && isPlaying()) {
    engine().audio().SetVolume(voice_, volume_);
    Record("volume");
  }
}

void AudioSource::SetClip(Clip clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  if (voice_ >= 0) engine().audio().Stop(voice_);
  voice_ = -1;
  playingClip_ = clip_ ? clip_->name : std::string();
  playingLength_ = clip_ ? clip_->length : 0;
  playing_ = true;
  startedAt_ = engine().time().unscaledTime;
  // A clip that cannot be played is silent; the device has said why in the log.
  if (clip_) voice_ = engine().audio().Play(*clip_, volume_, loop).value_or(-1);
  EndVoiceTicket();
  // A voice the child can hear lowers the music while it plays; a muted one does not.
  if (clip_ && voice_ >= 0 && volume_ > 0 && !loop && IsSpoken(*clip_))
    voiceTicket_ = engine().audioMix().VoiceStarted(startedAt_ + playingLength_);
  Record("play");
}

void AudioSource::Stop() {
  const bool was = isPlaying();
  if (voice_ >= 0) engine().audio().Stop(voice_);
  voice_ = -1;
  playing_ = false;
  EndVoiceTicket();
  if (was) Record("stop");
}

bool AudioSource::isPlaying() const {
  if (!playing_ || playingClip_.empty()) return false;
  if (loop) return true;
  return engine().time().unscaledTime + Time::kEpsilon < startedAt_ + playingLength_;
}

void AudioSource::Preload(const Clip& clip) const {
  if (clip && !clip->file.empty()) engine().audio().Preload(*clip);
}

void AudioSource::Awake() {
  // A one-shot answers a touch: the first touch should not wait for its decoding.
  if (!loop) Preload(clip_);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  StopUnlessPlayingToEnd();
}

void AudioSource::OnDestroy() {
  StopUnlessPlayingToEnd();
}

void AudioSource::StopUnlessPlayingToEnd() {
  if (playsToEnd && !loop && isPlaying()) {
    // The device plays the voice out (and the mix keeps room for it); this source lets go.
    voice_ = -1;
    voiceTicket_ = 0;
    playing_ = false;
    return;
  }
  Stop();
}

void AudioSource::EndVoiceTicket() {
  if (voiceTicket_ > 0) engine().audioMix().VoiceStopped(voiceTicket_);
  voiceTicket_ = 0;
}

}  // namespace eng
