#pragma once
#include <span>
#include <vector>

namespace sounds {

// The peak of each sample and of the signal between it and the next one, found by 4x
// oversampling (a windowed-sinc interpolator): the true peak that a player's converter meets.
[[nodiscard]] std::vector<float> TruePeakEnvelope(std::span<const float> mono);

// Holds the true peak of `mono` under `ceilingDb` with a look-ahead limiter: the gain starts
// to fall a few milliseconds before a peak and comes back over `releaseSeconds`, so nothing is
// cut off. Returns the limited signal.
[[nodiscard]] std::vector<float> Limit(std::span<const float> mono, double rate, double ceilingDb,
                                       double releaseSeconds = 0.05);

// Brings a mono clip to `targetLufs` integrated loudness with its true peak under `ceilingDb`:
// a gain and the limiter, the gain found again after limiting until it lands within 0.1 LU.
[[nodiscard]] std::vector<float> Level(std::span<const float> mono, double rate, double targetLufs,
                                       double ceilingDb);

}  // namespace sounds
