#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/vorn_init.h"
#include "engine/audio.h"
#include "tests/app/app_run.h"

namespace {

using apptest::App;
using apptest::kOneFrame;

constexpr const char* kHomeCurtain = "Canvas/SifatraTransitionHolder/SifatraTransition";
constexpr const char* kGameCurtain = "Canvas/SlidingEffectHolder/SlidingEffect";

class Curtain : public ::testing::Test {
 protected:
  Curtain() : app_(apptest::Options(dir_.path())) {}

  // From the home screen into the mini game; returns the time of the press.
  double OpenMiniGame() {
    app_.Run("tap", {"Canvas/MiniGameButton"});
    const auto events = app_.Of("event");
    EXPECT_FALSE(events.empty());
    return events.empty() ? -1 : events.back().t;
  }
  // Steps until `scene` is the active one; the time it was loaded.
  double UntilScene(const std::string& scene, double after) {
    app_.FrameUntil([&] { return app_.SceneLoadedAt(scene, after) >= 0; }, 5);
    return app_.SceneLoadedAt(scene, after);
  }

  apptest::TempDir dir_{"curtain"};
  App app_;
};

TEST_F(Curtain, HomeToMiniGameLoadsOneSecondAfterThePressWithTheFlagSet) {
  app_.StartAtHome();
  const double pressed = OpenMiniGame();
  eng::GameObject* homeCurtain = app_.At(kHomeCurtain);
  ASSERT_NE(homeCurtain, nullptr);
  EXPECT_TRUE(homeCurtain->activeSelf());
  EXPECT_FALSE(TransitionEffect::isTransitioning);

  // The home curtain covers the screen half a second after the press.
  app_.FrameUntil([&] { return app_.now() >= pressed + 0.5 - 1e-9; });
  EXPECT_NEAR(homeCurtain->localPosition.y, 0, 1e-3);
  EXPECT_EQ(app_.engine().activeSceneName(), "1_Homepage");
  EXPECT_FALSE(TransitionEffect::isTransitioning);

  const double loaded = UntilScene("3_MiniGame", pressed);
  EXPECT_NEAR(loaded - pressed, 1.0, kOneFrame);
  // Right after the load the arriving screen finds the flag set.
  EXPECT_TRUE(TransitionEffect::isTransitioning);
}

TEST_F(Curtain, MiniGameRevealLiftsTheCurtainByHalfPastAndEndsAtOnePointZeroFive) {
  app_.StartAtHome();
  const double pressed = OpenMiniGame();
  const double loaded = UntilScene("3_MiniGame", pressed);
  ASSERT_GT(loaded, 0);
  eng::GameObject* c = app_.At(kGameCurtain);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(c->localPosition.y, 0);

  app_.Frame();  // the scene's first frame: the reveal starts
  const double first = app_.now();
  const double lifted = app_.FrameUntil([&] { return c->localPosition.y >= 1000 - 1e-3; });
  EXPECT_NEAR(lifted - first, 0.55, kOneFrame);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_TRUE(TransitionEffect::isTransitioning);

  const double ended = app_.FrameUntil([&] { return !c->activeSelf(); });
  EXPECT_NEAR(ended - first, 1.05, kOneFrame);
  EXPECT_FALSE(TransitionEffect::isTransitioning);
  EXPECT_NEAR(c->localPosition.y, 1000, 1e-3);
}

TEST_F(Curtain, MiniGameToHomeLoadsOneAndAHalfSecondsAfterBack) {
  app_.StartAtHome();
  UntilScene("3_MiniGame", OpenMiniGame());
  app_.Wait(1.5);
  app_.Run("tap", {"Canvas/BackButton"});
  const double pressed = app_.now();
  eng::GameObject* c = app_.At(kGameCurtain);
  ASSERT_NE(c, nullptr);
  // Closing activates the curtain again and slides it down from where the reveal left it.
  EXPECT_TRUE(c->activeSelf());
  const double covered = app_.FrameUntil([&] { return c->localPosition.y <= 1e-3; });
  EXPECT_NEAR(covered - pressed, 0.5, kOneFrame);
  const double loaded = UntilScene("1_Homepage", pressed);
  EXPECT_NEAR(loaded - pressed, 1.5, kOneFrame);
}

TEST_F(Curtain, HomeCurtainCoversAtOnceOnArrivalAndIsGoneAfterOneSecond) {
  app_.StartAtHome();
  UntilScene("3_MiniGame", OpenMiniGame());
  app_.Wait(1.5);
  app_.Run("key", {"back"});
  const double loaded = UntilScene("1_Homepage", app_.now() - 0.1);
  ASSERT_GT(loaded, 0);
  eng::GameObject* c = app_.At(kHomeCurtain);
  ASSERT_NE(c, nullptr);
  // Covering from the first frame, all three axes, and the flag already cleared.
  EXPECT_EQ(c->localPosition.x, 0);
  EXPECT_EQ(c->localPosition.y, 0);
  EXPECT_EQ(c->localPosition.z, 0);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(TransitionEffect::isTransitioning);

  const double away = app_.FrameUntil([&] { return c->localPosition.y >= 1000 - 1e-3; });
  EXPECT_NEAR(away - loaded, 0.75, kOneFrame);
  EXPECT_TRUE(c->activeSelf());
  const double off = app_.FrameUntil([&] { return !c->activeSelf(); });
  EXPECT_NEAR(off - loaded, 1.0, kOneFrame);
  EXPECT_FALSE(TransitionEffect::isTransitioning);
}

TEST_F(Curtain, FirstArrivalFromStartUpShowsNoCurtainMove) {
  app_.Start();
  app_.FrameUntil([&] { return app_.SceneLoadedAt("1_Homepage") >= 0; });
  eng::GameObject* c = app_.At(kHomeCurtain);
  ASSERT_NE(c, nullptr);
  const eng::Vec3 authored = c->localPosition;
  EXPECT_EQ(authored.y, 1000);
  for (int i = 0; i < 90; ++i) {
    app_.Frame();
    ASSERT_EQ(c->localPosition.y, authored.y) << "moved at t=" << app_.now();
  }
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(TransitionEffect::isTransitioning);
}

TEST_F(Curtain, BackKeyTwiceQuicklyLeavesTheMiniGameOnce) {
  app_.StartAtHome();
  UntilScene("3_MiniGame", OpenMiniGame());
  app_.Wait(1.5);
  eng::GameObject* music = nullptr;
  for (const auto& r : app_.engine().roots())
    if (r->tag == "BGM") music = r.get();
  ASSERT_NE(music, nullptr);
  eng::Ref<eng::AudioSource> source(music->GetComponent<eng::AudioSource>());
  ASSERT_TRUE(source);
  const float before = source->volume();

  const double pressed = app_.now();
  app_.Run("key", {"back"});
  app_.Frame();
  app_.Run("key", {"back"});
  app_.Frame();
  app_.Run("key", {"back"});
  // One fade: one step of 0.05 every 0.15 s, not two.
  app_.FrameUntil([&] { return app_.now() >= pressed + 0.35; });
  ASSERT_TRUE(source);
  EXPECT_NEAR(source->volume(), before - 0.10f, 1e-4);
  app_.Wait(2.0);
  EXPECT_EQ(app_.CountScenes("1_Homepage", pressed), 1);
  EXPECT_NEAR(app_.SceneLoadedAt("1_Homepage", pressed) - pressed, 1.5, 2 * kOneFrame);
}

}  // namespace
