/*
 * Turns samples into one loudness figure and a sample peak. Measure runs each channel through the
 * shelf and then the high-pass, adds the squared outputs into one power per frame, cuts that into
 * overlapping blocks and averages the blocks that pass two gates. An early return leaves the
 * defaults of Loudness in place, so bad arguments, empty input and silence read alike.
 */
#include "tools/sounds/loudness/loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sounds {

namespace {

constexpr double kAbsoluteGate = -70;
constexpr double kRelativeGate = -10;
constexpr double kBlockSeconds = 0.4;
constexpr double kStepSeconds = 0.1;

// z1 and z2 carry the past of one signal, so each channel needs a fresh filter; a1 and a2 must
// already be divided by a0.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double Run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of the K-weighting filter, for any sample rate (the 48 kHz coefficients of
// BS.1770 come out of these formulas).
Biquad HighShelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad HighPass(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// Needs a value above zero, as the logarithm of 0 is minus infinity; the callers test for that
// first.
double ToLufs(double meanSquare) {
  return -0.691 + 10 * std::log10(meanSquare);
}

}  // namespace

Loudness Measure(std::span<const float> interleaved, int channels, double rate) {
  Loudness result;
  if (channels < 1 || rate <= 0) return result;
  const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
  if (frames == 0) return result;

  // K-weighted power of each frame, summed over the channels (all weighted 1: mono or L/R).
  std::vector<double> power(frames, 0.0);
  double peak = 0;
  for (int c = 0; c < channels; ++c) {
    Biquad shelf = HighShelf(rate), pass = HighPass(rate);
    for (std::size_t i = 0; i < frames; ++i) {
      const float x =
          interleaved[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      peak = std::max(peak, static_cast<double>(std::fabs(x)));
      const double y = pass.Run(shelf.Run(x));
      power[i] += y * y;
    }
  }
  if (peak > 0) result.peakDb = 20 * std::log10(peak);

  std::vector<double> prefix(frames + 1, 0.0);
  for (std::size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + power[i];
  const auto block = static_cast<std::size_t>(std::llround(kBlockSeconds * rate));
  const auto step = static_cast<std::size_t>(std::llround(kStepSeconds * rate));
  std::vector<double> blocks;
  if (frames < block) {
    blocks.push_back(prefix[frames] / static_cast<double>(frames));
  } else {
    // A tail that fills no block is left out: at 48 kHz, 50000 frames give 7 blocks, the last
    // ending at frame 48000.
    for (std::size_t start = 0; start + block <= frames; start += step)
      blocks.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));
  }

  // Averages power, not decibels, and gives 0 when no block passes the gate.
  auto gatedMean = [&](double gate) {
    double sum = 0;
    std::size_t n = 0;
    for (double z : blocks)
      if (z > 0 && ToLufs(z) > gate) {
        sum += z;
        ++n;
      }
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  const double aboveAbsolute = gatedMean(kAbsoluteGate);
  if (aboveAbsolute <= 0) return result;
  const double integrated = gatedMean(ToLufs(aboveAbsolute) + kRelativeGate);
  // A first mean of -65 LUFS puts the second gate at -75, which lets in blocks the first gate
  // refused, so the result can fall under -70 and is held there.
  if (integrated > 0) result.integratedLufs = std::max(kAbsoluteGate, ToLufs(integrated));
  return result;
}

}  // namespace sounds
