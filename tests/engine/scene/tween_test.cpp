/*
 * Checks tweens of position, scale, rotation and plain values: their timing, spaces, axes and end.
 * Move starts a position tween on obj_, a child of parent_, and the tests then play frames and
 * compare places worked out by hand. Without an ease the motion is linear, so at 60 frames a
 * second each expected value is a simple fraction. Tweens advance once a frame, in the order they
 * were started, and read their start value when they begin to move rather than when they are
 * requested.
 */
#include "engine/scene/tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// Runs `action` once, from its next update.
class OnNextUpdate : public Component {
  VORN_COMPONENT(OnNextUpdate)
  std::function<void()> action;
  void Update() override {
    // The action is taken out before it runs, so it runs once, and a new one it sets is kept for
    // the next update.
    if (auto a = std::exchange(action, nullptr)) a();
  }
};

class Tweening : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) {
      parent_ = &e.CreateObject("Parent");
      obj_ = &e.CreateObject("Obj", parent_);
    });
  }
  // Target, end and duration overwrite what `more` holds. Its designated initializers must keep
  // the order in which TweenDesc declares its fields.
  TweenId Move(Vec3 to, double duration, TweenDesc more = {}) {
    more.target = obj_;
    more.to = to;
    more.duration = duration;
    return engine_.tweens().Start(std::move(more));
  }
  Tweens& tweens() { return engine_.tweens(); }
  GameObject* parent_ = nullptr;
  GameObject* obj_ = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
  EXPECT_NEAR(a.z, b.z, 1e-3);
}

TEST_F(Tweening, ArriveWhenTheirDurationHasPassed) {
  bool done = false;
  Move({60, 0, 0}, 1, {.onComplete = [&] { done = true; }});
  Seconds(0.5);
  EXPECT_NEAR(obj_->localPosition.x, 30, 1e-3);
  // One unit a frame: after 59 frames the move is not complete, and the 60th finishes it.
  Frames(29);
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  ExpectNear(obj_->localPosition, {60, 0, 0});
}

TEST_F(Tweening, StartedFromAnUpdateCountFromThatFrame) {
  Seconds(1);
  TweenId id = 0;
  obj_->AddComponent<OnNextUpdate>().action = [&] { id = Move({60, 0, 0}, 0.5); };
  Frames(1);
  ASSERT_NE(id, 0);
  // The frame that starts the tween does not move it. Its 30 frames count from there, so it still
  // runs after 29 and ends with the next.
  EXPECT_EQ(obj_->localPosition.x, 0);
  Frames(29);
  EXPECT_TRUE(tweens().IsRunning(id));
  Frames(1);
  EXPECT_FALSE(tweens().IsRunning(id));
  EXPECT_NEAR(obj_->localPosition.x, 60, 1e-3);
}

TEST_F(Tweening, FollowTheSpringCurve) {
  Move({100, 0, 0}, 1, {.ease = Ease::Spring});
  float peak = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    peak = std::max(peak, obj_->localPosition.x);
    // Fifteen frames have been played when i is 14, which is 0.25 s.
    if (i == 14) {
      EXPECT_NEAR(obj_->localPosition.x, 100 * Evaluate(Ease::Spring, 0.25f), 1e-3);
    }
  }
  // The spring shoots past its target, so a tween may go beyond its end value on the way, but it
  // finishes on it.
  EXPECT_GT(peak, 100);
  EXPECT_FLOAT_EQ(obj_->localPosition.x, 100);
}

TEST_F(Tweening, LocalAndWorldSpaceUnderAScaledMovedParent) {
  parent_->localPosition = {100, 50, 0};
  parent_->localScale = {2, 2, 1};
  Move({10, 10, 0}, 0.5);
  Seconds(0.5);
  ExpectNear(obj_->localPosition, {10, 10, 0});
  // Local to world: 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70.
  ExpectNear(obj_->worldPosition(), {120, 70, 0});

  Move({10, 10, 0}, 0.5, {.space = Space::World});
  Seconds(0.5);
  ExpectNear(obj_->worldPosition(), {10, 10, 0});
  // World to local: (10 - 100) / 2 = -45 and (10 - 50) / 2 = -20.
  ExpectNear(obj_->localPosition, {-45, -20, 0});
}

TEST_F(Tweening, WriteOnlyTheirAxesWhileTheOthersChange) {
  Move({100, 0, 0}, 1, {.axes = Axes::X()});
  for (int i = 0; i < 30; ++i) {
    // A tween that wrote the y axis too would undo these steps; the 30 of them survive.
    obj_->localPosition.y += 1;
    Frames(1);
  }
  EXPECT_NEAR(obj_->localPosition.x, 50, 1e-3);
  EXPECT_NEAR(obj_->localPosition.y, 30, 1e-3);
}

TEST_F(Tweening, ReadTheirStartWhenTheDelayEnds) {
  Move({100, 0, 0}, 0.5, {.delay = 0.5});
  Seconds(0.25);
  EXPECT_EQ(obj_->localPosition.x, 0);
  obj_->localPosition.x = 50;  // moved by something else while the tween waits
  Seconds(0.25);
  Seconds(0.25);
  // Halfway from 50 to 100. Had the start been read at the request, this would be 50.
  EXPECT_NEAR(obj_->localPosition.x, 75, 1e-3);
  Seconds(0.25);
  EXPECT_NEAR(obj_->localPosition.x, 100, 1e-3);
}

TEST_F(Tweening, RelativeMovesAndMovesFrom) {
  obj_->localPosition = {10, 20, 0};
  Move({5, 0, 0}, 0.5, {.relative = true});
  Seconds(0.5);
  ExpectNear(obj_->localPosition, {15, 20, 0});

  // With a given start the tween ends at the object's own place, and `to` is left empty: y runs
  // from -100 back to 20, and is -96 after one frame.
  Move({}, 0.5, {.axes = Axes::Y(), .fromGiven = true, .from = {0, -100, 0}});
  Frames(1);
  EXPECT_LT(obj_->localPosition.y, -90);
  EXPECT_EQ(obj_->localPosition.x, 15);
  Seconds(0.5);
  ExpectNear(obj_->localPosition, {15, 20, 0});
}

TEST_F(Tweening, ScaleRotationAndValues) {
  tweens().Start(
      {.target = obj_, .property = TweenProperty::Scale, .to = {2, 3, 1}, .duration = 0.5});
  tweens().Start(
      {.target = obj_, .property = TweenProperty::Rotation, .to = {0, 0, 90}, .duration = 0.5});
  std::vector<float> values;
  bool done = false;
  tweens().Start({.target = obj_,
                  .property = TweenProperty::Value,
                  .fromValue = 1,
                  .toValue = 0,
                  .duration = 0.5,
                  .onUpdate = [&](float v) { values.push_back(v); },
                  .onComplete = [&] { done = true; }});
  Seconds(0.5);
  ExpectNear(obj_->localScale, {2, 3, 1});
  EXPECT_NEAR(obj_->localRotation, 90, 1e-3);
  ASSERT_EQ(values.size(), 30u);
  // The first value comes after one of 30 frames, so the starting value 1 itself is not reported;
  // the last is exactly 0.
  EXPECT_NEAR(values.front(), 1 - 1 / 30.0, 1e-4);
  EXPECT_EQ(values.back(), 0);
  EXPECT_TRUE(done);
}

TEST_F(Tweening, CancelledTweensStopWithoutCompleting) {
  bool done = false;
  const TweenId id = Move({60, 0, 0}, 1, {.onComplete = [&] { done = true; }});
  Seconds(0.5);
  tweens().Cancel(id);
  // The object stays where the cancelled tween left it, neither finishing nor going back.
  Seconds(1);
  EXPECT_FALSE(done);
  EXPECT_NEAR(obj_->localPosition.x, 30, 1e-3);
}

TEST_F(Tweening, StopAllOfAnObjectLeavesOtherObjects) {
  Move({60, 0, 0}, 1);
  tweens().Start(
      {.target = obj_, .property = TweenProperty::Scale, .to = {2, 2, 2}, .duration = 1});
  tweens().Start({.target = parent_, .to = {60, 0, 0}, .duration = 1});
  Seconds(0.5);
  // Drops the move and the scale of this object together. Its parent's tween runs on, which leaves
  // the local position at 30.
  tweens().CancelAll(*obj_);
  EXPECT_FALSE(tweens().IsTweening(*obj_));
  EXPECT_TRUE(tweens().IsTweening(*parent_));
  Seconds(1);
  EXPECT_NEAR(obj_->localPosition.x, 30, 1e-3);
  EXPECT_NEAR(parent_->localPosition.x, 60, 1e-3);
}

TEST_F(Tweening, TheLaterStartedOfTwoOnOnePropertyWritesLast) {
  Move({100, 0, 0}, 1);
  Seconds(0.5);
  Move({-100, 0, 0}, 0.5);
  Frames(1);
  // The first writes 31/60 of the way; the second starts from there towards -100.
  const float first = 100.0f * 31 / 60;
  // The first gives 51.67 in frame 31; the second takes 1/30 of the way from there to -100, which
  // is 46.61.
  EXPECT_NEAR(obj_->localPosition.x, first + (-100 - first) / 30, 1e-3);
  Seconds(0.5);
  // Both end in this same frame, the first writing 100 and the second then -100.
  EXPECT_NEAR(obj_->localPosition.x, -100, 1e-3);
}

TEST_F(Tweening, TweensStartedByACompletionJoinAfterThePass) {
  // The second move starts from 10, where the first ended, and takes its own 0.5 s; the pass that
  // completes the first does not advance it.
  Move({10, 0, 0}, 0.5, {.onComplete = [&] { Move({20, 0, 0}, 0.5); }});
  Seconds(0.5);
  EXPECT_NEAR(obj_->localPosition.x, 10, 1e-3);
  Seconds(0.5);
  EXPECT_NEAR(obj_->localPosition.x, 20, 1e-3);
}

TEST_F(Tweening, DieWithTheirObject) {
  bool done = false;
  Move({60, 0, 0}, 0.5, {.onComplete = [&] { done = true; }});
  // The tween's target is the child, which is destroyed along with its parent.
  engine_.Destroy(*parent_);
  Frames(1);  // destroyed at the end of this frame, before the tweens run again
  EXPECT_EQ(tweens().count(), 0u);
  Seconds(1);
  EXPECT_FALSE(done);
  EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(Tweening, UnscaledTweensIgnoreTheTimeScale) {
  engine_.time().timeScale = 0;
  Move({60, 0, 0}, 0.5, {.unscaledTime = true});
  Move({0, 60, 0}, 0.5, {.axes = Axes::Y()});
  Seconds(0.5);
  // The unscaled move finishes on frame time alone, while the scaled one stays at its start and
  // holds y at 0.
  EXPECT_NEAR(obj_->localPosition.x, 60, 1e-3);
  EXPECT_EQ(obj_->localPosition.y, 0);
}

}  // namespace
}  // namespace eng::test
