#pragma once
#include <cstdint>

namespace eng {

// Game time (scaled, stops while paused) and unscaled time, in seconds since launch.
struct Time {
  double time = 0;
  double unscaledTime = 0;
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  double fixedDeltaTime = 1.0 / 50.0;
  double fixedTime = 0;
  std::uint64_t frameCount = 0;
  // Time comparisons allow for the rounding of summed frame steps.
  static constexpr double kEpsilon = 1e-7;
  // A stall (a breakpoint, a dragged window) must not make the game jump ahead.
  static constexpr double kMaxDelta = 0.1;
};

}  // namespace eng
