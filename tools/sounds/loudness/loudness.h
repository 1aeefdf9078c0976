#pragma once
#include <cstddef>
#include <span>

namespace sounds {

// The loudness of one clip as EBU R128 measures it (ITU-R BS.1770-4): K-weighted, gated
// integrated loudness over 400 ms blocks, and the peak of the signal it is given.
struct Loudness {
  double integratedLufs = -70;
  double peakDb = -200;  // of the samples given: true peak when they are oversampled
};

// `interleaved` holds `channels` channels at `rate` samples a second, full scale at 1.0.
// A clip shorter than one block is measured as one block of its own length, so that a short
// cheer ("Wow!") still has a loudness. Silence reads -70 LUFS.
[[nodiscard]] Loudness Measure(std::span<const float> interleaved, int channels, double rate);

}  // namespace sounds
