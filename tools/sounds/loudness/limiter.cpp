#include "tools/sounds/loudness/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <numbers>

#include "tools/sounds/loudness/loudness.h"

namespace sounds {

namespace {

constexpr int kOversample = 4;
constexpr int kHalfTaps = 16;  // interpolator taps on each side
constexpr double kLookAheadSeconds = 0.003;

double Sinc(double x) {
  if (x == 0) return 1;
  return std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

double Window(double x) {  // Hann over [-kHalfTaps, kHalfTaps]
  return 0.5 + 0.5 * std::cos(std::numbers::pi * x / kHalfTaps);
}

}  // namespace

std::vector<float> TruePeakEnvelope(std::span<const float> mono) {
  const auto n = static_cast<std::ptrdiff_t>(mono.size());
  // Interpolation weights of the three points between two samples.
  double weights[kOversample - 1][2 * kHalfTaps];
  for (int p = 1; p < kOversample; ++p)
    for (int k = 0; k < 2 * kHalfTaps; ++k) {
      const double x = (k - kHalfTaps + 1) - static_cast<double>(p) / kOversample;
      weights[p - 1][k] = Sinc(x) * Window(x);
    }
  std::vector<float> peaks(mono.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    double peak = std::fabs(mono[static_cast<std::size_t>(i)]);
    for (int p = 1; p < kOversample; ++p) {
      double y = 0;
      for (int k = 0; k < 2 * kHalfTaps; ++k) {
        const std::ptrdiff_t j = i + k - kHalfTaps + 1;
        if (j >= 0 && j < n) y += weights[p - 1][k] * mono[static_cast<std::size_t>(j)];
      }
      peak = std::max(peak, std::fabs(y));
    }
    peaks[static_cast<std::size_t>(i)] = static_cast<float>(peak);
  }
  return peaks;
}

std::vector<float> Limit(std::span<const float> mono, double rate, double ceilingDb,
                         double releaseSeconds) {
  const std::size_t n = mono.size();
  const double ceiling = std::pow(10.0, ceilingDb / 20);
  const std::vector<float> peaks = TruePeakEnvelope(mono);
  std::vector<double> need(n);
  for (std::size_t i = 0; i < n; ++i) need[i] = peaks[i] > ceiling ? ceiling / peaks[i] : 1.0;

  // The smallest gain needed within the look-ahead window (a running minimum), then averaged
  // over the same window: the gain has fully fallen by the time the peak arrives.
  const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(kLookAheadSeconds * rate));
  std::vector<double> held(n);
  std::deque<std::size_t> minima;
  for (std::size_t i = 0; i < n + window; ++i) {
    if (i < n) {
      while (!minima.empty() && need[minima.back()] >= need[i]) minima.pop_back();
      minima.push_back(i);
    }
    if (i >= window) {
      const std::size_t at = i - window;
      while (minima.front() < at) minima.pop_front();
      held[at] = need[minima.front()];
    }
  }
  // held[i] is the minimum over [i, i + window]; average it over [i - window, i].
  std::vector<double> gain(n);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += held[i];
    if (i >= window) sum -= held[i - window];
    const double count = static_cast<double>(std::min(i + 1, window));
    gain[i] = std::min(held[i], sum / count);
  }
  // Release: the gain rises back slowly, never faster than the curve allows.
  const double release = std::exp(-1.0 / (releaseSeconds * rate));
  double g = 1;
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    g = gain[i] < g ? gain[i] : gain[i] + (g - gain[i]) * release;
    out[i] = static_cast<float>(mono[i] * g);
  }
  return out;
}

std::vector<float> Level(std::span<const float> mono, double rate, double targetLufs,
                         double ceilingDb) {
  const double before = Measure(mono, 1, rate).integratedLufs;
  if (before <= -70) return {mono.begin(), mono.end()};  // silence stays silence
  auto leveled = [&](double gainDb) {
    const double g = std::pow(10.0, gainDb / 20);
    std::vector<float> raised(mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) raised[i] = static_cast<float>(mono[i] * g);
    return Limit(raised, rate, ceilingDb);
  };
  // Loudness rises with the gain, more slowly once the limiter works: the plain gain gives at
  // most the target, and the gain that reaches it is found by halving the interval above.
  double lo = targetLufs - before, hi = lo + 24;
  std::vector<float> out = leveled(lo);
  double lufs = Measure(out, 1, rate).integratedLufs;
  for (int pass = 0; pass < 24 && std::fabs(lufs - targetLufs) >= 0.05; ++pass) {
    const double mid = (lo + hi) / 2;
    out = leveled(mid);
    lufs = Measure(out, 1, rate).integratedLufs;
    (lufs < targetLufs ? lo : hi) = mid;
  }
  return out;
}

}  // namespace sounds
