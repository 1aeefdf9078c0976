/*
 * Pins down when delayed and repeating calls run and what stops them. SetUp adds a Caller to an
 * object in the running scene; a test schedules its member functions, steps the engine by frames
 * or seconds and reads back the times the Caller wrote down. Due times are in game time, and a
 * call runs in the frame that reaches its due time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// Writes the game time of each call it gets.
class Caller : public Component {
  VORN_COMPONENT(Caller)
  std::vector<double> shown, swapped, other;
  void Show() { shown.push_back(engine().time().time); }
  void Swap() { swapped.push_back(engine().time().time); }
  void Other() { other.push_back(engine().time().time); }
  void StopSwapping() { CancelInvoke(&Caller::Swap); }
  void ShowAgainLater() {
    Show();
    // Due at once, but not picked up until the next frame, so the two recorded times lie one frame
    // apart.
    Invoke(&Caller::Show, 0);
  }
};

class DelayedCalls : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) { obj_ = &e.CreateObject("Obj"); });
    c_ = &obj_->AddComponent<Caller>();
  }
  GameObject* obj_ = nullptr;
  Caller* c_ = nullptr;
};

TEST_F(DelayedCalls, RunInTheFirstFrameAtOrAfterTheirTime) {
  // 0.275 s is 16.5 frames at 60 a second, so the call runs in frame 17 and records that frame's
  // time, not 0.275.
  c_->Invoke(&Caller::Show, 0.275);
  Frames(16);  // 0.2667 s
  EXPECT_TRUE(c_->shown.empty());
  EXPECT_TRUE(c_->IsInvoking(&Caller::Show));
  Frames(1);
  ASSERT_EQ(c_->shown.size(), 1u);
  EXPECT_NEAR(c_->shown[0], 17 * kFrame, 1e-9);
  EXPECT_FALSE(c_->IsInvoking(&Caller::Show));
  Seconds(1);
  EXPECT_EQ(c_->shown.size(), 1u);
}

TEST_F(DelayedCalls, RunAtTheExactTimeWhenAFrameEndsThere) {
  c_->Invoke(&Caller::Show, 0.275);
  engine_.Step(0.1);
  engine_.Step(0.1);
  engine_.Step(0.07);
  EXPECT_TRUE(c_->shown.empty());
  // The steps add up to 0.27 s before this one and 0.275 s after it.
  engine_.Step(0.005);
  ASSERT_EQ(c_->shown.size(), 1u);
  EXPECT_NEAR(c_->shown[0], 0.275, 1e-9);
}

TEST_F(DelayedCalls, RepeatEveryPeriodAfterTheFirstDelay) {
  c_->InvokeRepeating(&Caller::Swap, 20, 20);
  Seconds(19.9);
  EXPECT_TRUE(c_->swapped.empty());
  // The clock now stands at 80.1 s, past the calls due at 20, 40, 60 and 80.
  Seconds(60.2);
  ASSERT_EQ(c_->swapped.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(c_->swapped[i], 20.0 * (i + 1), 1e-6) << i;
}

TEST_F(DelayedCalls, CancelNamesOneOperationAndLeavesTheOthers) {
  c_->InvokeRepeating(&Caller::Swap, 1, 1);
  c_->Invoke(&Caller::Show, 1.5);
  c_->Invoke(&Caller::Other, 1.5);
  // At 1.2 s Swap has run once, while Show and Other are still waiting for 1.5.
  Seconds(1.2);
  c_->CancelInvoke(&Caller::Swap);
  c_->CancelInvoke(&Caller::Other);
  EXPECT_FALSE(c_->IsInvoking(&Caller::Swap));
  Seconds(3);
  EXPECT_EQ(c_->swapped.size(), 1u);
  EXPECT_EQ(c_->shown.size(), 1u);
  EXPECT_TRUE(c_->other.empty());
}

TEST_F(DelayedCalls, CancelOnlyTouchesItsOwnComponent) {
  Caller& second = obj_->AddComponent<Caller>();
  c_->Invoke(&Caller::Show, 0.5);
  second.Invoke(&Caller::Show, 0.5);
  second.CancelInvoke(&Caller::Show);
  Seconds(1);
  EXPECT_EQ(c_->shown.size(), 1u);
  EXPECT_TRUE(second.shown.empty());
}

TEST_F(DelayedCalls, ARepeatingCallCanBeCancelledFromAnotherCall) {
  c_->InvokeRepeating(&Caller::Swap, 0.5, 0.5);
  // Swap runs at 0.5 and 1.0; the stop at 1.2 comes before the third call at 1.5.
  c_->Invoke(&Caller::StopSwapping, 1.2);
  Seconds(3);
  EXPECT_EQ(c_->swapped.size(), 2u);
}

TEST_F(DelayedCalls, ACallMadeByACallWaitsForTheNextFrame) {
  c_->Invoke(&Caller::ShowAgainLater, 0.1);
  Seconds(0.1);
  ASSERT_EQ(c_->shown.size(), 1u);
  Frames(1);
  ASSERT_EQ(c_->shown.size(), 2u);
  EXPECT_NEAR(c_->shown[1] - c_->shown[0], kFrame, 1e-9);
}

TEST_F(DelayedCalls, FollowTheTimeScale) {
  engine_.time().timeScale = 0;
  c_->Invoke(&Caller::Show, 0.5);
  // No game time passes at scale 0, so the whole 0.5 s is still to come when the scale returns to
  // 1.
  Seconds(2);
  EXPECT_TRUE(c_->shown.empty());
  engine_.time().timeScale = 1;
  Seconds(0.5);
  EXPECT_EQ(c_->shown.size(), 1u);
}

TEST_F(DelayedCalls, DieWithTheirOwner) {
  // The Ref empties itself when its target dies, whereas obj_ and c_ dangle after the next frame
  // and must not be used.
  Ref<Caller> ref(c_);
  c_->InvokeRepeating(&Caller::Swap, 0.1, 0.1);
  c_->Invoke(&Caller::Show, 0.5);
  engine_.Destroy(*obj_);
  Seconds(1);  // a call on the destroyed owner would be a use after free
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace eng::test
