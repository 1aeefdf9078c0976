#pragma once
#include <string_view>

namespace eng {

enum class Ease {
  Linear,
  EaseOutExpo,
  EaseOutQuad,
  EaseInQuad,
  EaseInExpo,
  EaseInOutQuad,
  EaseOutElastic,
  EaseOutBounce,
  Spring,
};

// Maps progress t in [0, 1] (clamped) to the eased fraction of the way from start to end.
// Overshooting curves (spring, elastic) return values outside [0, 1] in between.
[[nodiscard]] float Evaluate(Ease ease, float t);
[[nodiscard]] std::string_view EaseName(Ease ease);

}  // namespace eng
