/*
 * Turns linear progress into eased progress with one formula per curve, and gives each curve its
 * name as text. Curves whose formula misses an end exactly return that end directly, so a motion
 * lands on its target.
 */
#include "engine/time/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
float BounceOut(float t) {
  constexpr float kScale = 7.5625f, kSpan = 2.75f;
  // Four parabolas joined end to end, each shifted to its own centre. For t 0.5 the second
  // applies: about -0.0455 squared times 7.5625, plus 0.75, gives 0.7656.
  if (t < 1 / kSpan) return kScale * t * t;
  if (t < 2 / kSpan) {
    t -= 1.5f / kSpan;
    return kScale * t * t + 0.75f;
  }
  if (t < 2.5f / kSpan) {
    t -= 2.25f / kSpan;
    return kScale * t * t + 0.9375f;
  }
  t -= 2.625f / kSpan;
  return kScale * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kPi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::EaseOutExpo:
      // The formula alone would stop at about 0.999 when t is 1.
      return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::EaseOutQuad:
      return -t * (t - 2);
    case Ease::EaseInQuad:
      return t * t;
    case Ease::EaseInExpo:
      return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::EaseInOutQuad:
      // Both halves give 0.5 at t 0.5, so the curve has no step there.
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::EaseOutElastic: {
      // At t 1 the wave would still be about 0.0005 above the end.
      if (t <= 0 || t >= 1) return t;
      constexpr float kPeriod = 0.3f;
      return std::pow(2.0f, -10 * t) * std::sin((t - kPeriod / 4) * (2 * kPi) / kPeriod) + 1;
    }
    case Ease::EaseOutBounce:
      return BounceOut(t);
    case Ease::Spring: {
      // The clamp above keeps 1 - t from going negative, which pow with a fractional exponent
      // would turn into NaN. At t 1 the sine term vanishes and the result is 1.
      const float s = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t;
      return s * (1 + 1.2f * (1 - t));
    }
  }
  // Reached only by a value outside the enumerators, which is treated as linear.
  return t;
}

std::string_view EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear:
      return "linear";
    case Ease::EaseOutExpo:
      return "easeOutExpo";
    case Ease::EaseOutQuad:
      return "easeOutQuad";
    case Ease::EaseInQuad:
      return "easeInQuad";
    case Ease::EaseInExpo:
      return "easeInExpo";
    case Ease::EaseInOutQuad:
      return "easeInOutQuad";
    case Ease::EaseOutElastic:
      return "easeOutElastic";
    case Ease::EaseOutBounce:
      return "easeOutBounce";
    case Ease::Spring:
      return "spring";
  }
  return "linear";
}

}  // namespace eng
