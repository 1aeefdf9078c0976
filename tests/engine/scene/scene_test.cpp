/*
 * Checks scene loading: when it happens, what it destroys and what outlives it. SetUp registers
 * scenes A and B as builder functions and plays one frame, which loads A. A holds a plain object,
 * one marked to survive and one that is not, the last two each with a Keeper whose routine and
 * repeating call show whether it still runs. A load is requested first and carried out at the end
 * of the frame, so the tests play a frame before looking at the result.
 */
#include <gtest/gtest.h>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

// Counts its own frames and repeated calls, and runs a routine that counts its wake-ups.
class Keeper : public Component {
  VORN_COMPONENT(Keeper)
  int ticks = 0;
  int calls = 0;
  void Awake() override {
    StartRoutine(Count());
    InvokeRepeating(&Keeper::Call, 0.1, 0.1);
  }
  void Call() { ++calls; }

 private:
  Routine Count() {
    // The loop never ends by itself; the routine goes away with its component.
    for (;;) {
      co_await WaitSeconds{0.1};
      ++ticks;
    }
  }
};

class Scenes : public EngineTest {
 protected:
  void SetUp() override {
    engine_.SetBuildList({
        {"A",
         [this](Engine& e) {
           e.CreateObject("InA").AddComponent<Probe>(journal_, "A").logFrames = false;
           GameObject& kept = e.CreateObject("Kept");
           keeper_ = &kept.AddComponent<Keeper>();
           e.DontDestroyOnLoad(kept);
           GameObject& doomed = e.CreateObject("Doomed");
           doomedKeeper_ = &doomed.AddComponent<Keeper>();
           // Lasts 5 s, longer than the tests run, so it can vanish only by losing its target.
           e.tweens().Start({.target = &doomed, .to = {100, 0, 0}, .duration = 5});
         }},
        {"B",
         [this](Engine& e) {
           e.CreateObject("InB").AddComponent<Probe>(journal_, "B").logFrames = false;
         }},
    });
    Frames(1);
  }
  Keeper* keeper_ = nullptr;
  Keeper* doomedKeeper_ = nullptr;
};

TEST_F(Scenes, TheFirstFrameLoadsTheFirstSceneAtTimeZero) {
  EXPECT_EQ(engine_.activeSceneName(), "A");
  const auto loads = engine_.trace().OfKind("scene");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].t, 0);
  EXPECT_EQ(loads[0]["name"].str(), "A");
}

TEST_F(Scenes, LoadByNameHappensAtTheEndOfTheFrame) {
  ASSERT_TRUE(engine_.LoadScene("B"));
  EXPECT_TRUE(engine_.loadPending());
  EXPECT_EQ(engine_.activeSceneName(), "A");
  // Until the frame ends the old scene is still whole and can be searched.
  EXPECT_NE(engine_.FindByPath("InA"), nullptr);
  Frames(1);
  EXPECT_EQ(engine_.activeSceneName(), "B");
  EXPECT_EQ(engine_.activeSceneIndex(), 1);
  EXPECT_EQ(engine_.FindByPath("InA"), nullptr);
  EXPECT_NE(engine_.FindByPath("InB"), nullptr);
  // There is no B.Start: B is built at the end of the frame, and Start waits for the next one.
  EXPECT_EQ(journal_, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "A.OnDestroy",
                               "B.Awake", "B.OnEnable"}));
}

TEST_F(Scenes, LoadByBuildPositionReloadsTheScene) {
  // Loading the active scene is not skipped: its objects are destroyed and built anew, hence two
  // Awakes and one OnDestroy.
  ASSERT_TRUE(engine_.LoadScene(0));
  Frames(1);
  EXPECT_EQ(engine_.activeSceneName(), "A");
  EXPECT_NE(engine_.FindByPath("InA"), nullptr);
  EXPECT_EQ(Only(journal_, "Awake"), (Journal{"A.Awake", "A.Awake"}));
  EXPECT_EQ(Only(journal_, "OnDestroy"), (Journal{"A.OnDestroy"}));
}

TEST_F(Scenes, UnknownScenesAreALogLineAndNoLoad) {
  EXPECT_FALSE(engine_.LoadScene("Nowhere"));
  // Two scenes are registered, so 2 is the first position past the end.
  EXPECT_FALSE(engine_.LoadScene(2));
  EXPECT_FALSE(engine_.LoadScene(-1));
  EXPECT_FALSE(engine_.loadPending());
  Frames(1);
  EXPECT_EQ(engine_.activeSceneName(), "A");
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Nowhere"), std::string::npos);
}

TEST_F(Scenes, ObjectsMarkedToSurviveKeepTheirRoutinesAndCalls) {
  Ref<GameObject> doomed(engine_.FindByPath("Doomed"));
  Ref<Keeper> doomedKeeper(doomedKeeper_);
  Seconds(0.5);
  engine_.LoadScene("B");
  Frames(1);
  EXPECT_FALSE(doomed);
  EXPECT_FALSE(doomedKeeper);
  Frames(1);
  EXPECT_EQ(engine_.tweens().count(), 0u);
  ASSERT_NE(engine_.FindByPath("Kept"), nullptr);
  // The counts are read after the load, so the five further wake-ups and calls in 0.5 s took place
  // in scene B.
  const int ticks = keeper_->ticks, calls = keeper_->calls;
  Seconds(0.5);
  EXPECT_EQ(keeper_->ticks, ticks + 5);
  EXPECT_EQ(keeper_->calls, calls + 5);
  // One routine is left, the survivor's; the destroyed Keeper's was removed with it.
  EXPECT_EQ(engine_.scheduler().routineCount(), 1u);
}

TEST_F(Scenes, OnlyWholeTreesSurvive) {
  GameObject& parent = engine_.CreateObject("Parent");
  GameObject& child = engine_.CreateObject("Child", &parent);
  // Marking a child detaches it and makes it a root of its own, so it no longer shares its
  // parent's fate.
  engine_.DontDestroyOnLoad(child);
  EXPECT_EQ(child.parent(), nullptr);
  engine_.LoadScene("B");
  Frames(1);
  EXPECT_EQ(engine_.FindByPath("Parent"), nullptr);
  EXPECT_EQ(engine_.FindByPath("Child"), &child);
}

}  // namespace
}  // namespace eng::test
