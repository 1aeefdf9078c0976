#pragma once
#include <cstdint>

namespace eng {

// The gain of one music channel on its way to the duck in force: linear ramps, each step one
// frame, `down` and `up` the change per frame (the whole range from 1 to silence takes 1/down
// frames going down, 1/up coming back).
struct DuckRamp {
  float gain = 1;
  float down = 1;
  float up = 1;
};

// Applies the ramp to `frames` interleaved frames of 16-bit samples, moving `ramp.gain` towards
// `target` as it goes.
void DuckSamples(std::int16_t* samples, int frames, int channels, float target, DuckRamp& ramp);

}  // namespace eng
