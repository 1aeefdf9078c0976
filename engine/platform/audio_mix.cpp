/*
 * Holds each sounding voice's end time under a ticket and, once a frame, reduces them to a single
 * question, whether a voice is left, which decides the music's level.
 */
#include "engine/platform/audio_mix.h"

#include <cmath>
#include <string_view>

#include "engine/core/trace.h"
#include "engine/platform/audio_device.h"
#include "engine/time/time.h"

namespace eng {

bool IsSpoken(const AudioClip& clip) {
  const std::string_view name = clip.name;
  return name.starts_with("names/") || name.starts_with("cheers/");
}

bool IsMusic(const AudioClip& clip) {
  return std::string_view(clip.name).starts_with("music/");
}

int AudioMix::VoiceStarted(double endsAt) {
  const int ticket = nextTicket_++;
  voices_[ticket] = endsAt;
  return ticket;
}

void AudioMix::VoiceStopped(int ticket) {
  voices_.erase(ticket);
}

void AudioMix::Update(double now, AudioDevice& device, Trace& trace) {
  std::erase_if(voices_, [now](const auto& v) { return now + Time::kEpsilon >= v.second; });
  const bool duck = !voices_.empty();
  // Only a change goes further, so overlapping voices cause one duck and one return.
  if (duck == ducked_) return;
  ducked_ = duck;
  const float level = duck ? kDuckDb : 0.0f;
  // Decibels to a linear gain: -8 gives 10^-0.4, about 0.4, and 0 gives 1.
  device.SetMusicDuck(std::pow(10.0f, level / 20));
  trace.Emit("duck", {{"level", level}});
}

}  // namespace eng
