/*
 * Checks the easing curves through `Evaluate`. Rules that the nine listed curves share, their end
 * points and the clamping of progress, run once for each entry of `kAll`; separate tests then pin
 * the shape of single curves at chosen points.
 */
#include "engine/time/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace eng {
namespace {

// A curve must be listed here to be held to the shared rules.
constexpr Ease kAll[] = {Ease::Linear,         Ease::EaseOutExpo,   Ease::EaseOutQuad,
                         Ease::EaseInQuad,     Ease::EaseInExpo,    Ease::EaseInOutQuad,
                         Ease::EaseOutElastic, Ease::EaseOutBounce, Ease::Spring};

class EveryEasing : public ::testing::TestWithParam<Ease> {};

TEST_P(EveryEasing, StartsAtZeroAndEndsAtOne) {
  EXPECT_NEAR(Evaluate(GetParam(), 0), 0, 1e-6);
  EXPECT_NEAR(Evaluate(GetParam(), 1), 1, 1e-6);
}

TEST_P(EveryEasing, ClampsProgressOutsideTheTween) {
  EXPECT_EQ(Evaluate(GetParam(), -0.5f), Evaluate(GetParam(), 0));
  EXPECT_EQ(Evaluate(GetParam(), 1.5f), Evaluate(GetParam(), 1));
}

// The curve's name becomes part of the test's name, so `EaseName` must give distinct names of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Easing, EveryEasing, ::testing::ValuesIn(kAll),
                         [](const auto& c) { return std::string(EaseName(c.param)); });

TEST(Easing, TheSpringPassesItsKnownValues) {
  // Worked out once, in double precision, from the curve the flash cards were drawn with.
  const std::pair<float, double> known[] = {
      {0.1f, 0.312877}, {0.25f, 0.663337}, {0.5f, 1.051016}, {0.75f, 0.986345}, {0.9f, 1.004218}};
  for (const auto& [t, value] : known) EXPECT_NEAR(Evaluate(Ease::Spring, t), value, 1e-5) << t;
}

TEST(Easing, SpringOvershootsAndSettlesOnTheTarget) {
  float peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::Spring, i / 100.0f));
  EXPECT_GT(peak, 1.0f);
  EXPECT_EQ(Evaluate(Ease::Spring, 1), 1.0f);
}

struct Midpoint {
  Ease ease;
  float at, value;
};

TEST(Easing, NamedCurvesHaveTheirShape) {
  // Each point is easy to work out by hand: ease-in quad at 0.5 is 0.5 x 0.5 = 0.25, and ease-out
  // expo at 0.1 is 1 - 2^-1 = 0.5.
  const Midpoint cases[] = {
      {Ease::Linear, 0.3f, 0.3f},           {Ease::EaseInQuad, 0.5f, 0.25f},
      {Ease::EaseOutQuad, 0.5f, 0.75f},     {Ease::EaseInOutQuad, 0.25f, 0.125f},
      {Ease::EaseInOutQuad, 0.75f, 0.875f}, {Ease::EaseOutExpo, 0.1f, 0.5f},
      {Ease::EaseInExpo, 0.9f, 0.5f},       {Ease::EaseOutBounce, 1 / 2.75f, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.at), c.value, 1e-5) << EaseName(c.ease) << " at " << c.at;
  EXPECT_GT(Evaluate(Ease::EaseOutElastic, 0.1f), 1.0f);
}

}  // namespace
}  // namespace eng
