/*
 * Fixes the order and timing of component callbacks from scene building to shutdown. Run builds a
 * scene and plays its first frame, at time zero; after that the tests step frames, switch objects
 * on and off, pause or destroy. Probes append "name.Callback" lines to the shared journal_, and
 * comparing the whole journal catches extra calls as well as missing ones. Tests clear it to drop
 * the start-up lines, or turn logFrames off where per-frame lines would get in the way.
 */
#include <gtest/gtest.h>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

using Lifecycle = EngineTest;

TEST_F(Lifecycle, CallsEachPhaseInTheOrderTheSceneMadeTheComponents) {
  Run([&](Engine& e) {
    GameObject& a = e.CreateObject("A");
    GameObject& b = e.CreateObject("B");
    // Components are added in another order than their objects were made, so the journal shows
    // which of the two orders counts. Awake and OnEnable come as a pair for each component; the
    // Starts then come before the first Update.
    b.AddComponent<Probe>(journal_, "B1");
    a.AddComponent<Probe>(journal_, "A1");
    b.AddComponent<Probe>(journal_, "B2");
  });
  EXPECT_EQ(journal_, (Journal{"B1.Awake", "B1.OnEnable", "A1.Awake", "A1.OnEnable", "B2.Awake",
                               "B2.OnEnable", "B1.Start", "A1.Start", "B2.Start", "B1.Update",
                               "A1.Update", "B2.Update"}));
}

TEST_F(Lifecycle, TicksFiftyTimesASecondOfGameTimeAtSixtyFrames) {
  Probe* p = nullptr;
  Run([&](Engine& e) { p = &e.CreateObject("P").AddComponent<Probe>(); });
  Frames(60);
  // Sixty frames are one second, which holds 50 ticks of 0.02 s. Updates number 61 because Run has
  // already played one frame.
  EXPECT_EQ(p->fixedTicks, 50);
  EXPECT_EQ(p->updates, 61);
  Frames(120);
  EXPECT_EQ(p->fixedTicks, 150);
}

TEST_F(Lifecycle, FixedTicksFollowTheTimeScale) {
  Probe* p = nullptr;
  Run([&](Engine& e) { p = &e.CreateObject("P").AddComponent<Probe>(); });
  engine_.time().timeScale = 0.5;
  // One second of frames at half speed is 0.5 s of game time, hence 25 ticks.
  Frames(60);
  EXPECT_EQ(p->fixedTicks, 25);
  engine_.time().timeScale = 0;
  Frames(60);
  EXPECT_EQ(p->fixedTicks, 25);
}

TEST_F(Lifecycle, PauseAndResumeReachEveryComponentAndHoldTheFrameLoop) {
  Probe* a = nullptr;
  Run([&](Engine& e) {
    a = &e.CreateObject("A").AddComponent<Probe>(journal_, "A");
    e.CreateObject("B").AddComponent<Probe>(journal_, "B");
  });
  journal_.clear();
  engine_.SetPaused(true);
  const double pausedAt = engine_.time().time;
  const int updates = a->updates;
  // The probes still log their frames, so a single Update during the pause would also show up in
  // the journal below.
  Frames(30);
  EXPECT_EQ(a->updates, updates);
  EXPECT_EQ(engine_.time().time, pausedAt);
  engine_.SetPaused(false);
  EXPECT_EQ(journal_, (Journal{"A.OnApplicationPause(true)", "B.OnApplicationPause(true)",
                               "A.OnApplicationPause(false)", "B.OnApplicationPause(false)"}));
}

TEST_F(Lifecycle, ShutdownQuitsThenDestroysInCreationOrder) {
  Run([&](Engine& e) {
    GameObject& a = e.CreateObject("A");
    GameObject& b = e.CreateObject("B");
    a.AddComponent<Probe>(journal_, "A").logFrames = false;
    b.AddComponent<Probe>(journal_, "B").logFrames = false;
    // C sits under A but was made after B. The expected order A, B, C therefore shows creation
    // order and not a walk down the tree.
    e.CreateObject("A child", &a).AddComponent<Probe>(journal_, "C").logFrames = false;
  });
  journal_.clear();
  engine_.Shutdown();
  EXPECT_EQ(Only(journal_, "OnApplicationQuit"),
            (Journal{"A.OnApplicationQuit", "B.OnApplicationQuit", "C.OnApplicationQuit"}));
  EXPECT_EQ(Only(journal_, "OnDestroy"), (Journal{"A.OnDestroy", "B.OnDestroy", "C.OnDestroy"}));
  EXPECT_TRUE(engine_.roots().empty());
}

TEST_F(Lifecycle, ObjectsMadeInactiveInTheSceneAwakeWhenFirstActivated) {
  GameObject* hidden = nullptr;
  Run([&](Engine& e) {
    hidden = &e.CreateObject("Hidden");
    hidden->AddComponent<Probe>(journal_, "H").logFrames = false;
    e.CreateObject("Child", hidden).AddComponent<Probe>(journal_, "C").logFrames = false;
    // Switched off while the scene is still being built, before anything has been awoken, so even
    // Awake is held back.
    hidden->SetActive(false);
  });
  Frames(3);
  EXPECT_TRUE(journal_.empty());

  // Awake and OnEnable run inside SetActive, the parent's before the child's; Start waits for the
  // next frame.
  hidden->SetActive(true);
  EXPECT_EQ(journal_, (Journal{"H.Awake", "H.OnEnable", "C.Awake", "C.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Only(journal_, "Start"), (Journal{"H.Start", "C.Start"}));

  journal_.clear();
  hidden->SetActive(false);
  hidden->SetActive(true);
  Frames(1);
  // Awake and Start happen once in a component's life, so switching off and on again repeats
  // neither.
  EXPECT_EQ(journal_, (Journal{"H.OnDisable", "C.OnDisable", "H.OnEnable", "C.OnEnable"}));
}

TEST_F(Lifecycle, AChildSetActiveUnderAnInactiveParentWaitsForTheParent) {
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  Run([&](Engine& e) {
    parent = &e.CreateObject("Parent");
    child = &e.CreateObject("Child", parent);
    child->AddComponent<Probe>(journal_, "C").logFrames = false;
    child->SetActive(false);
    parent->SetActive(false);
  });
  // This sets the child's own flag, but an object counts as active only while its parents are
  // active too.
  child->SetActive(true);
  EXPECT_TRUE(journal_.empty());
  parent->SetActive(true);
  EXPECT_EQ(journal_, (Journal{"C.Awake", "C.OnEnable"}));
}

TEST_F(Lifecycle, AComponentAddedToARunningSceneIsAwokenAtOnceAndStartsNextFrame) {
  GameObject* o = nullptr;
  Run([&](Engine& e) { o = &e.CreateObject("O"); });
  // With the scene running, Awake and OnEnable have already run when AddComponent returns.
  // Whatever is set on the component afterwards comes too late for them.
  o->AddComponent<Probe>(journal_, "Late");
  EXPECT_EQ(journal_, (Journal{"Late.Awake", "Late.OnEnable"}));
  Frames(1);
  EXPECT_EQ(journal_, (Journal{"Late.Awake", "Late.OnEnable", "Late.Start", "Late.Update"}));
}

TEST_F(Lifecycle, DisablingAComponentSkipsItsFramesButKeepsItAwake) {
  Probe* p = nullptr;
  Run([&](Engine& e) { p = &e.CreateObject("P").AddComponent<Probe>(journal_, "P"); });
  journal_.clear();
  p->SetEnabled(false);
  Frames(5);
  p->SetEnabled(true);
  // No Update lines appear for the five frames, and no second Awake or Start after enabling.
  EXPECT_EQ(journal_, (Journal{"P.OnDisable", "P.OnEnable"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
  GameObject* o = nullptr;
  Run([&](Engine& e) {
    o = &e.CreateObject("O");
    o->AddComponent<Probe>(journal_, "O").logFrames = false;
    e.CreateObject("Child", o).AddComponent<Probe>(journal_, "C").logFrames = false;
  });
  journal_.clear();
  Ref<GameObject> ref(o);
  // Destroy only marks the object: it stays usable and hears nothing until the frame ends. After
  // that, o dangles and the Ref is empty.
  engine_.Destroy(*o);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(journal_.empty());
  Frames(1);
  EXPECT_FALSE(ref);
  // The whole tree is disabled before any part of it is destroyed, parent before child in both
  // passes.
  EXPECT_EQ(journal_, (Journal{"O.OnDisable", "C.OnDisable", "O.OnDestroy", "C.OnDestroy"}));
  EXPECT_TRUE(engine_.roots().empty());
}

}  // namespace
}  // namespace eng::test
