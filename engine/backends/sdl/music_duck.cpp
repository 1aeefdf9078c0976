/*
 * Scales interleaved samples in place by a gain that moves towards a target.
 */
#include "engine/backends/sdl/music_duck.h"

#include <algorithm>
#include <cmath>

namespace eng {

void DuckSamples(std::int16_t* samples, int frames, int channels, float target, DuckRamp& ramp) {
  float gain = ramp.gain;
  for (int f = 0; f < frames; ++f) {
    // Each step stops at the target: from gain 1 with down 0.25 and target 0.5, the frames get
    // 0.75, 0.5, 0.5.
    gain = gain > target ? std::max(target, gain - ramp.down) : std::min(target, gain + ramp.up);
    if (gain >= 1.0f) continue;
    for (int c = 0; c < channels; ++c) {
      const int i = f * channels + c;
      samples[i] = static_cast<std::int16_t>(std::lround(static_cast<float>(samples[i]) * gain));
    }
  }
  ramp.gain = gain;
}

}  // namespace eng
