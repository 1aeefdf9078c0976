/*
 * Runs cross-fades of an Image's tint and a ScaleTween's scaling through simulated seconds,
 * checking values midway and at the end. The base fixture builds one object with an Image. The
 * derived one adds a tween to the same object and runs a frame before the test body.
 */
#include "engine/scene/ui.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

class Graphics : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) {
      obj_ = &e.CreateObject("Obj");
      image_ = &obj_->AddComponent<Image>();
    });
  }
  GameObject* obj_ = nullptr;
  Image* image_ = nullptr;
};

TEST_F(Graphics, CrossFadesIgnoringTheTimeScaleStillFadeWhenTimeStands) {
  engine_.time().timeScale = 0;
  image_->CrossFadeAlpha(0, 0.5, true);
  // Half of the 0.5 s fade from alpha 1 to 0 leaves 0.5, although game time adds nothing at scale
  // 0.
  Seconds(0.25);
  EXPECT_NEAR(image_->tint().a, 0.5f, 1e-4);
  Seconds(0.25);
  EXPECT_EQ(image_->tint().a, 0);
}

TEST_F(Graphics, CrossFadesOnGameTimeWaitForIt) {
  engine_.time().timeScale = 0;
  image_->CrossFadeAlpha(0, 0.5, false);
  Seconds(1);
  EXPECT_EQ(image_->tint().a, 1);
  engine_.time().timeScale = 1;
  Seconds(0.5);
  EXPECT_EQ(image_->tint().a, 0);
}

TEST_F(Graphics, CrossFadeColorLeavesAlphaUnlessAsked) {
  // Starts alpha at 0.5, so the colour fade below, whose target alpha is 0, would show if it
  // touched alpha.
  image_->CrossFadeAlpha(0.5f, 0, true);
  image_->CrossFadeColor({1, 0, 0, 0}, 0.5, true, false);
  Seconds(0.5);
  EXPECT_EQ(image_->tint(), (Color{1, 0, 0, 0.5f}));
  image_->CrossFadeColor({0, 0, 1, 0.25f}, 0.5, true, true);
  Seconds(0.25);
  // Halfway from (1, 0, 0, 0.5) to (0, 0, 1, 0.25): blue is 0.5 and alpha (0.5 + 0.25) / 2 =
  // 0.375.
  const Color half = image_->tint();
  EXPECT_NEAR(half.b, 0.5f, 1e-4);
  EXPECT_NEAR(half.a, 0.375f, 1e-4);
  Seconds(0.25);
  EXPECT_EQ(image_->tint(), (Color{0, 0, 1, 0.25f}));
}

TEST_F(Graphics, TheDrawnColourIsTheColourTimesTheTint) {
  image_->color = {0.5f, 1, 1, 0.8f};
  // A fade of zero length applies without a frame being run; alpha is then 0.8 * 0.5 = 0.4.
  image_->CrossFadeAlpha(0.5f, 0, true);
  EXPECT_EQ(image_->effectiveColor(), (Color{0.5f, 1, 1, 0.4f}));
}

class ScaleTweens : public Graphics {
 protected:
  void SetUp() override {
    // Must come first: it creates obj_, which the tween is added to.
    Graphics::SetUp();
    st_ = &obj_->AddComponent<ScaleTween>();
    st_->from = {1, 1, 1};
    st_->to = {2, 2, 2};
    st_->duration = 0.5;
    st_->curve = Ease::Linear;
    Frames(1);
  }
  ScaleTween* st_ = nullptr;
};

TEST_F(ScaleTweens, PlayForwardThenBackFromWhereTheyStand) {
  EXPECT_EQ(obj_->localScale, (Vec3{1, 1, 1}));  // nothing until played
  st_->PlayForward();
  Seconds(0.25);
  EXPECT_NEAR(obj_->localScale.x, 1.5f, 1e-4);
  // Reversing starts from 1.5, not from 2: 0.1 s of 0.5 s takes off 0.2, giving 1.3, and 0.15 s
  // more reaches 1.
  st_->PlayReverse();
  Seconds(0.1);
  EXPECT_NEAR(obj_->localScale.x, 1.3f, 1e-4);
  Seconds(0.15);
  EXPECT_NEAR(obj_->localScale.x, 1.0f, 1e-4);
  EXPECT_EQ(st_->progress(), 0);
  Seconds(0.5);
  EXPECT_NEAR(obj_->localScale.x, 1.0f, 1e-4);
}

TEST_F(ScaleTweens, StopAtTheEnd) {
  st_->PlayForward();
  Seconds(1);
  EXPECT_EQ(st_->progress(), 1);
  EXPECT_EQ(obj_->localScale, (Vec3{2, 2, 2}));
  obj_->localScale = {3, 3, 3};  // set by someone else once the tween has stopped
  Frames(1);
  EXPECT_EQ(obj_->localScale, (Vec3{3, 3, 3}));
}

}  // namespace
}  // namespace eng::test
