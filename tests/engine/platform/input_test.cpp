/*
 * Checks how key and pointer events that arrive between frames are shown to code that polls. Key
 * releases are read from fixed ticks, which do not line up with frames, so a counting component
 * verifies that none is lost or seen twice. Touches are read once per frame, and each test feeds
 * pointer events in and then advances frames to follow the phases.
 */
#include "engine/platform/input.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// Counts the back-key releases its fixed ticks see, as the screens do.
class BackKeyPoll : public Component {
  VORN_COMPONENT(BackKeyPoll)
  int seen = 0;
  // Runs once per fixed tick, so a frame may call it several times or not at all.
  void FixedUpdate() override {
    if (engine().input().GetKeyUp(Key::Escape)) ++seen;
  }
};

class BackKey : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) { poll_ = &e.CreateObject("Poll").AddComponent<BackKeyPoll>(); });
  }
  BackKeyPoll* poll_ = nullptr;
};

// Every phase of the 5:6 pattern of ticks and frames: some frames have no tick.
TEST_F(BackKey, AReleaseIsSeenByExactlyOneFixedTickWhicheverFrameItFallsIn) {
  for (int phase = 0; phase < 12; ++phase) {
    poll_->seen = 0;
    engine_.input().KeyDown(Key::Escape);
    Frames(1);
    engine_.input().KeyUp(Key::Escape);
    // Six frames cover five ticks. A count of 0 would mean the release was lost in a frame without
    // a tick, and 2 that a later tick saw it again.
    Frames(6);
    EXPECT_EQ(poll_->seen, 1) << "phase " << phase;
    // Shifts the next round against the tick pattern: round 0 takes 7 frames in all, so round 1
    // starts one frame further into the pattern of six.
    Frames(phase % 5);
  }
}

TEST_F(BackKey, AReleaseIsSeenByOneTickEvenInAFrameWithSeveral) {
  engine_.input().KeyUp(Key::Escape);
  engine_.Step(0.1);  // five ticks in one frame
  Frames(3);
  EXPECT_EQ(poll_->seen, 1);
}

TEST_F(BackKey, TwoReleasesInTwoTicksAreTwo) {
  engine_.input().KeyUp(Key::Escape);
  // Exactly one tick long, so each release is consumed before the next arrives.
  engine_.Step(0.02);
  engine_.input().KeyUp(Key::Escape);
  engine_.Step(0.02);
  EXPECT_EQ(poll_->seen, 2);
}

TEST_F(BackKey, KeysHeldDownReadAsHeld) {
  engine_.input().KeyDown(Key::Space);
  Frames(1);
  EXPECT_TRUE(engine_.input().GetKey(Key::Space));
  EXPECT_FALSE(engine_.input().GetKeyUp(Key::Space));
  engine_.input().KeyUp(Key::Space);
  Frames(1);
  EXPECT_FALSE(engine_.input().GetKey(Key::Space));
}

using Touches = EngineTest;

TEST_F(Touches, APressAndReleaseInOneFrameAreSeenAsTwoFrames) {
  Run([](Engine&) {});
  Input& in = engine_.input();
  in.PointerDown(3, {10, 20});
  in.PointerUp(3, {12, 20});
  // Both events are already waiting, yet this frame shows only the press, at its own position. The
  // release is held for the next frame, with the move from 10 to 12 as its delta; otherwise
  // polling code would never see a touch begin.
  Frames(1);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.touches()[0].position.x, 10);
  Frames(1);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(in.touches()[0].deltaPosition.x, 2);
  Frames(1);
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(Touches, MovesSumIntoOneDeltaAndStillFingersAreStationary) {
  Run([](Engine&) {});
  Input& in = engine_.input();
  in.PointerDown(0, {100, 100});
  Frames(1);
  EXPECT_TRUE(in.GetMouseButtonDown());
  in.PointerMove(0, {110, 100});
  in.PointerMove(0, {115, 90});
  // Both moves fall into one frame: x goes 100, 110, 115 and y goes 100, 100, 90, which gives a
  // delta of (15, -10) and a single Moved.
  Frames(1);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(in.touches()[0].deltaPosition.x, 15);
  EXPECT_EQ(in.touches()[0].deltaPosition.y, -10);
  EXPECT_FALSE(in.GetMouseButtonDown());
  Frames(1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
  // The mouse position follows the finger and stays where it was when the finger rests.
  EXPECT_EQ(in.mousePosition().x, 115);
}

TEST_F(Touches, FingersAreKeptApart) {
  Run([](Engine&) {});
  Input& in = engine_.input();
  in.PointerDown(0, {100, 100});
  in.PointerDown(1, {300, 300});
  Frames(1);
  EXPECT_EQ(in.touchCount(), 2);
  in.PointerUp(1, {300, 300});
  Frames(1);
  // The finger put down first keeps its place in the list, and lifting the other does not count as
  // a move for it.
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(in.touches()[1].phase, TouchPhase::Ended);
}

}  // namespace
}  // namespace eng::test
