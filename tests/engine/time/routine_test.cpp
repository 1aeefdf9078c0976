/*
 * Checks how routines started by a component wait, resume and end. `Stepper` writes each step as a
 * name and a frame number, such as "r ends@2", and the tests step the engine a fixed number of
 * frames and compare the notes. Frames last a sixtieth of a second, so a wait begun in frame 1
 * ends in the first later frame that reaches its length. The last tests check that routines end
 * with their owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// Writes the frame number of each step of its routines into `steps`.
class Stepper : public Component {
  VORN_COMPONENT(Stepper)
  std::vector<std::string> steps;

  void Note(const std::string& what) {
    steps.push_back(what + "@" + std::to_string(engine().time().frameCount));
  }
  // The name is taken by value so that the coroutine keeps its own copy. A reference to the
  // caller's temporary string would dangle after the first wait.
  Routine WaitThen(double seconds, TimeStream stream, std::string name) {
    Note(name + " begins");
    co_await WaitSeconds{seconds, stream};
    Note(name + " ends");
  }
  Routine TwoWaits() {
    co_await WaitSeconds{0.06};
    Note("first");
    co_await WaitSeconds{0.06};
    Note("second");
  }
  Routine EndOfFrame() {
    co_await WaitEndOfFrame{};
    Note("end of frame");
  }
  Routine Parent() {
    Note("parent begins");
    // The child is started, not awaited: it runs up to its own wait inside this call, and then the
    // two go on independently.
    StartRoutine(WaitThen(0, TimeStream::Game, "child"));
    Note("parent goes on");
    co_await WaitSeconds{0};
    Note("parent ends");
  }
  Routine Forever() {
    for (;;) {
      co_await WaitSeconds{0};
      Note("tick");
    }
  }
};

// Starts a routine while the scene is being made.
class AwakeStarter : public Stepper {
  VORN_COMPONENT(AwakeStarter)
  void Awake() override { StartRoutine(WaitThen(0, TimeStream::Game, "awake")); }
};

// Notes what a routine of the component's saw at the end of the frame.
class Reader : public Component {
  VORN_COMPONENT(Reader)
  bool sawUpdate = false;
  bool updated = false;
  void Update() override { updated = true; }
  Routine Look() {
    co_await WaitEndOfFrame{};
    sawUpdate = updated;
  }
};

class Routines : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) { obj_ = &e.CreateObject("Obj"); });
    s_ = &obj_->AddComponent<Stepper>();
  }
  GameObject* obj_ = nullptr;
  Stepper* s_ = nullptr;
};

TEST_F(Routines, RunAtOnceUpToTheirFirstWait) {
  s_->StartRoutine(s_->WaitThen(1, TimeStream::Game, "r"));
  EXPECT_EQ(s_->steps, (std::vector<std::string>{"r begins@1"}));
}

TEST_F(Routines, AWaitOfZeroResumesInTheNextFrame) {
  s_->StartRoutine(s_->WaitThen(0, TimeStream::Game, "r"));
  Frames(1);
  EXPECT_EQ(s_->steps, (std::vector<std::string>{"r begins@1", "r ends@2"}));
}

// Whether the scene is the first or a later one, a zero wait begun while it is made ends right
// after the scene's first updates.
TEST_F(Routines, AWaitOfZeroFromAwakeEndsAfterTheScenesFirstUpdate) {
  Journal j;
  HeadlessBackend backend({720, 1280}, LocalDateTime::fromCivil(2026, 1, 1, 10, 0, 0, 0, 480));
  // A separate engine is needed because the routine must begin while a scene is being made, and
  // the fixture's scene has no `AwakeStarter`.
  Engine engine(backend, ConfigIn(dir_));
  auto scene = [&](Engine& e) {
    GameObject& o = e.CreateObject("A");
    o.AddComponent<Probe>(j, "A").logFrames = true;
    o.AddComponent<AwakeStarter>();
  };
  engine.SetBuildList({{"S", scene}, {"T", scene}});
  for (int load = 0; load < 2; ++load) {
    if (load == 1) {
      engine.LoadScene("T");
      engine.Step(kFrame);  // made at the end of this frame
    }
    // Cleared so that the journal holds only the step that follows, in which exactly one update is
    // expected.
    j.clear();
    engine.Step(kFrame);
    auto* a = engine.FindByPath("A")->GetComponent<AwakeStarter>();
    ASSERT_EQ(a->steps.size(), 2u) << "scene " << load;
    const auto frame = [](const std::string& step) { return step.substr(step.find('@')); };
    // Cuts "awake begins@1" down to "@1", since the actual numbers differ between the two loads.
    // The wait must not end in the frame it began.
    EXPECT_NE(frame(a->steps[0]), frame(a->steps[1]));
    EXPECT_EQ(Only(j, "Update").size(), 1u);
  }
}

TEST_F(Routines, WaitOnGameOrUnscaledTime) {
  // Game time stands still for the first 60 frames, so only the unscaled wait ends, 30 frames
  // after frame 1. Once time runs again, the game wait still needs its full half second: from
  // frame 61 to 91.
  engine_.time().timeScale = 0;
  s_->StartRoutine(s_->WaitThen(0.5, TimeStream::Game, "game"));
  s_->StartRoutine(s_->WaitThen(0.5, TimeStream::Unscaled, "unscaled"));
  Seconds(1);
  EXPECT_EQ(s_->steps,
            (std::vector<std::string>{"game begins@1", "unscaled begins@1", "unscaled ends@31"}));
  engine_.time().timeScale = 1;
  Seconds(0.5);
  EXPECT_EQ(s_->steps.back(), "game ends@91");
}

TEST_F(Routines, ResumeInTheFirstFrameAtOrAfterTheirWait) {
  s_->StartRoutine(s_->TwoWaits());
  // Three frames make only 0.05 s, too little for 0.06 s; the fourth makes 0.0667 s. The second
  // wait needs four frames in the same way, from 5 to 9.
  Frames(3);
  EXPECT_TRUE(s_->steps.empty());
  Frames(1);  // 0.0667 s: past the first 0.06 s
  EXPECT_EQ(s_->steps, (std::vector<std::string>{"first@5"}));
  Frames(3);
  EXPECT_EQ(s_->steps.size(), 1u);  // the second wait counts from frame 5, not from 0.06 s
  Frames(1);
  EXPECT_EQ(s_->steps, (std::vector<std::string>{"first@5", "second@9"}));
}

TEST_F(Routines, SeveralWaitAtOnce) {
  s_->StartRoutine(s_->WaitThen(0.5, TimeStream::Game, "slow"));
  s_->StartRoutine(s_->WaitThen(0.25, TimeStream::Game, "quick"));
  s_->StartRoutine(s_->WaitThen(0.25, TimeStream::Game, "quick too"));
  EXPECT_EQ(engine_.scheduler().routineCount(), 3u);
  Seconds(1);
  // The 0.25 s are 15 frames and the 0.5 s are 30. Routines due in the same frame resume in the
  // order they were started.
  EXPECT_EQ(s_->steps,
            (std::vector<std::string>{"slow begins@1", "quick begins@1", "quick too begins@1",
                                      "quick ends@16", "quick too ends@16", "slow ends@31"}));
  EXPECT_EQ(engine_.scheduler().routineCount(), 0u);
}

TEST_F(Routines, ARoutineMayStartAnother) {
  s_->StartRoutine(s_->Parent());
  Frames(1);
  // The child began to wait before the parent did, yet the parent is expected to resume first in
  // frame 2: it was started first.
  EXPECT_EQ(s_->steps,
            (std::vector<std::string>{"parent begins@1", "child begins@1", "parent goes on@1",
                                      "parent ends@2", "child ends@2"}));
}

TEST_F(Routines, EndOfFrameWaitsSeeTheFramesUpdates) {
  Reader& r = obj_->AddComponent<Reader>();
  Frames(1);
  // The frame just stepped has already set the flag. Clearing it means that only an update in the
  // coming frame can make the routine see true.
  r.updated = false;
  r.StartRoutine(r.Look());
  EXPECT_FALSE(r.sawUpdate);
  Frames(1);
  EXPECT_TRUE(r.sawUpdate);
}

TEST_F(Routines, EndWithTheirOwnersDestruction) {
  s_->StartRoutine(s_->Forever());
  Frames(2);
  EXPECT_EQ(s_->steps.size(), 2u);
  engine_.Destroy(*obj_);
  Frames(5);
  EXPECT_EQ(engine_.scheduler().routineCount(), 0u);
}

struct DeactivationCase {
  const char* name;
  bool viaParent;
};

class RoutinesEndOnDeactivation : public Routines,
                                  public ::testing::WithParamInterface<DeactivationCase> {};

TEST_P(RoutinesEndOnDeactivation, AndStayEndedWhenReactivated) {
  GameObject& parent = engine_.CreateObject("Parent");
  GameObject& child = engine_.CreateObject("Child", &parent);
  Stepper& s = child.AddComponent<Stepper>();
  s.StartRoutine(s.Forever());
  s.StartRoutine(s.EndOfFrame());
  Frames(2);
  // Two ticks from `Forever` and one note from `EndOfFrame`, which has finished by now.
  EXPECT_EQ(s.steps.size(), 3u);
  (GetParam().viaParent ? parent : child).SetActive(false);
  // Checked before another frame is stepped: deactivation ends the routine at once, also when it
  // reaches the object through its parent.
  EXPECT_EQ(engine_.scheduler().routineCount(), 0u);
  Frames(3);
  (GetParam().viaParent ? parent : child).SetActive(true);
  Frames(3);
  // The count has not moved, so activating the object again does not revive the old routine; it
  // would have to be started anew.
  EXPECT_EQ(s.steps.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Routines, RoutinesEndOnDeactivation,
                         ::testing::Values(DeactivationCase{"OwnObject", false},
                                           DeactivationCase{"Parent", true}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace eng::test
