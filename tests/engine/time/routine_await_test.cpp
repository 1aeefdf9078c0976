/*
 * Checks what happens when one routine waits for another with `co_await`. The `Chain` component
 * notes each step with its frame number, and the tests compare those notes, and the scheduler's
 * count of routines, after stepping a known number of frames. A frame lasts a sixtieth of a
 * second, and a routine started from a test body makes its first notes in frame 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// Routines that wait for routines, writing the frame number of each step into `steps`.
class Chain : public Component {
  VORN_COMPONENT(Chain)
  std::vector<std::string> steps;
  bool open = false;
  bool* childFrameFreed = nullptr;

  void Note(const std::string& what) {
    steps.push_back(what + "@" + std::to_string(engine().time().frameCount));
  }
  Routine Child(double seconds) {
    Note("child begins");
    co_await WaitSeconds{seconds};
    Note("child ends");
  }
  Routine Parent(double childSeconds) {
    Note("parent begins");
    co_await Child(childSeconds);
    Note("parent goes on");
    co_await WaitSeconds{0};
    Note("parent ends");
  }
  Routine Instant() {
    Note("instant");
    co_return;
  }
  Routine AwaitsInstant() {
    co_await Instant();
    Note("after instant");
  }
  Routine Middle() {
    Note("middle begins");
    co_await Child(0.1);
    co_await WaitEndOfFrame{};
    Note("middle ends");
  }
  Routine Outer() {
    co_await Middle();
    Note("outer ends");
  }
  // Tells, when the child's frame is freed, that it was: a child ended early is not leaked.
  struct FreedFlag {
    // `HeldChild` never returns, so this destructor can run only when the suspended coroutine
    // frame itself is destroyed. The pointer is null unless a test asks to be told.
    bool* flag;
    ~FreedFlag() {
      if (flag) *flag = true;
    }
  };
  Routine HeldChild() {
    FreedFlag f{childFrameFreed};
    for (;;) {
      co_await WaitSeconds{0};
      Note("held child tick");
    }
  }
  Routine WaitsForHeldChild() {
    co_await HeldChild();
    // Shows up in `steps` only if the parent is wrongly resumed when its child is cut short.
    Note("never");
  }
  Routine UntilOpen() {
    Note("asks");
    // The condition reads the component through `this`, so the routine must not outlive its owner.
    co_await WaitUntil{[this] { return open; }};
    Note("through");
  }
};

class AwaitedRoutines : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) { obj_ = &e.CreateObject("Obj"); });
    c_ = &obj_->AddComponent<Chain>();
  }
  GameObject* obj_ = nullptr;
  Chain* c_ = nullptr;
};

TEST_F(AwaitedRoutines, TheChildRunsAtOnceAndTheParentGoesOnInTheFrameItEnds) {
  c_->StartRoutine(c_->Parent(0.05));
  EXPECT_EQ(c_->steps, (std::vector<std::string>{"parent begins@1", "child begins@1"}));
  EXPECT_EQ(engine_.scheduler().routineCount(), 1u);  // one routine, read as one
  // The wait of 0.05 s is three frames, so the child ends in frame 4 and the parent resumes in
  // that same frame. Its wait of zero then costs one more, frame 5.
  Frames(4);
  EXPECT_EQ(c_->steps,
            (std::vector<std::string>{"parent begins@1", "child begins@1", "child ends@4",
                                      "parent goes on@4", "parent ends@5"}));
  EXPECT_EQ(engine_.scheduler().routineCount(), 0u);
}

TEST_F(AwaitedRoutines, AChildThatNeverWaitsIsAPlainCall) {
  c_->StartRoutine(c_->AwaitsInstant());
  EXPECT_EQ(c_->steps, (std::vector<std::string>{"instant@1", "after instant@1"}));
  EXPECT_EQ(engine_.scheduler().routineCount(), 0u);
}

TEST_F(AwaitedRoutines, WaitsNestAndEachLevelKeepsItsOwnWait) {
  c_->StartRoutine(c_->Outer());
  Seconds(0.2);
  // The 0.1 s take six frames, from 1 to 7. The end-of-frame wait and both returns to the outer
  // routines cost no further frame.
  EXPECT_EQ(c_->steps, (std::vector<std::string>{"middle begins@1", "child begins@1",
                                                 "child ends@7", "middle ends@7", "outer ends@7"}));
}

struct EndCase {
  const char* name;
  bool destroy;  // or deactivate
};

class AwaitedRoutinesEnd : public AwaitedRoutines, public ::testing::WithParamInterface<EndCase> {};

// The whole chain ends with its owner, and the child's frame is freed with the parent's.
TEST_P(AwaitedRoutinesEnd, WithTheirOwner) {
  bool freed = false;
  c_->childFrameFreed = &freed;
  c_->StartRoutine(c_->WaitsForHeldChild());
  Frames(2);
  // One tick in each of the two frames, which proves the child was running before its owner goes.
  EXPECT_EQ(c_->steps.size(), 2u);
  if (GetParam().destroy) {
    engine_.Destroy(*obj_);
  } else {
    obj_->SetActive(false);
  }
  Frames(3);
  EXPECT_EQ(engine_.scheduler().routineCount(), 0u);
  EXPECT_TRUE(freed);
  // A destroyed object must not be touched again, so only the deactivated one is woken, to see
  // that its routine does not come back.
  if (!GetParam().destroy) {
    obj_->SetActive(true);
    Frames(2);
    EXPECT_EQ(c_->steps.size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(AwaitedRoutines, AwaitedRoutinesEnd,
                         ::testing::Values(EndCase{"Destroyed", true},
                                           EndCase{"Deactivated", false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(AwaitedRoutines, WaitUntilGoesOnAtOnceWhenItAlreadyHolds) {
  c_->open = true;
  c_->StartRoutine(c_->UntilOpen());
  EXPECT_EQ(c_->steps, (std::vector<std::string>{"asks@1", "through@1"}));
}

TEST_F(AwaitedRoutines, WaitUntilResumesInTheFirstFrameThatFindsItHolding) {
  c_->StartRoutine(c_->UntilOpen());
  Frames(3);
  EXPECT_EQ(c_->steps, (std::vector<std::string>{"asks@1"}));
  c_->open = true;
  EXPECT_EQ(c_->steps.size(), 1u);  // asked by the engine, not when the flag changes
  Frames(1);
  EXPECT_EQ(c_->steps, (std::vector<std::string>{"asks@1", "through@5"}));
}

}  // namespace
}  // namespace eng::test
