#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "app/vorn_init.h"
#include "engine/scene/audio.h"
#include "tests/support/app_run.h"

namespace {

using apptest::App;
using apptest::kOneFrame;

constexpr const char* kHomeCurtain = "Canvas/SifatraTransitionHolder/SifatraTransition";
constexpr const char* kGameCurtain = "Canvas/SlidingEffectHolder/SlidingEffect";

class Curtain : public ::testing::Test {
 protected:
  Curtain() : app_(testsupport::HeadlessLaunch(dir_.path())) {}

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

  testsupport::TempDir dir_{"curtain"};
  App app_;
};

TEST_F(Curtain, HomeToMiniGameLoadsOneSecondAfterThePressWithTheFlagSet) {
  app_.StartAtHome();
  const double pressed = OpenMiniGame();
  eng::GameObject* homeCurtain = app_.At(kHomeCurtain);
  ASSERT_NE(homeCurtain, nullptr);
  EXPECT_TRUE(homeCurtain->activeSelf());
  EXPECT_FALSE(TransitionEffect::Of(app_.engine()).isTransitioning);

  // The home curtain covers the screen half a second after the press.
  app_.FrameUntil([&] { return app_.now() >= pressed + 0.5 - 1e-9; });
  EXPECT_NEAR(homeCurtain->localPosition.y, 0, 1e-3);
  EXPECT_EQ(app_.engine().activeSceneName(), "1_Homepage");
  EXPECT_FALSE(TransitionEffect::Of(app_.engine()).isTransitioning);

  const double loaded = UntilScene("3_MiniGame", pressed);
  EXPECT_NEAR(loaded - pressed, 1.0, kOneFrame);
  // Right after the load the arriving screen finds the flag set.
  EXPECT_TRUE(TransitionEffect::Of(app_.engine()).isTransitioning);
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
  EXPECT_TRUE(TransitionEffect::Of(app_.engine()).isTransitioning);

  const double ended = app_.FrameUntil([&] { return !c->activeSelf(); });
  EXPECT_NEAR(ended - first, 1.05, kOneFrame);
  EXPECT_FALSE(TransitionEffect::Of(app_.engine()).isTransitioning);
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
  EXPECT_FALSE(TransitionEffect::Of(app_.engine()).isTransitioning);

  const double away = app_.FrameUntil([&] { return c->localPosition.y >= 1000 - 1e-3; });
  EXPECT_NEAR(away - loaded, 0.75, kOneFrame);
  EXPECT_TRUE(c->activeSelf());
  const double off = app_.FrameUntil([&] { return !c->activeSelf(); });
  EXPECT_NEAR(off - loaded, 1.0, kOneFrame);
  EXPECT_FALSE(TransitionEffect::Of(app_.engine()).isTransitioning);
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
  EXPECT_FALSE(TransitionEffect::Of(app_.engine()).isTransitioning);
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

// Leaving a screen during its own reveal: the curtain closes from wherever it is and stays
// over the screen until home is loaded, at any moment of the reveal.
TEST(CurtainLeftDuringTheReveal, StaysOverTheScreenUntilTheNextSceneLoads) {
  for (const double into : {0.0, 0.2, 0.5, 0.9}) {
    testsupport::TempDir dir("curtain-reveal");
    App app(testsupport::HeadlessLaunch(dir.path()));
    app.StartAtHome();
    app.Run("tap", {"Canvas/MiniGameButton"});
    app.FrameUntil([&] { return app.SceneLoadedAt("3_MiniGame") >= 0; });
    app.Frame();  // the first frame: the reveal begins
    app.FrameUntil([&] { return app.now() >= app.SceneLoadedAt("3_MiniGame") + into; });
    eng::Ref<eng::GameObject> c(app.At(kGameCurtain));
    ASSERT_TRUE(c);
    app.Run("key", {"back"});
    const double pressed = app.now();
    while (app.SceneLoadedAt("1_Homepage", pressed) < 0 && app.now() < pressed + 3) {
      ASSERT_TRUE(c);
      ASSERT_TRUE(c->activeInHierarchy())
          << into << " s into the reveal, at +" << app.now() - pressed;
      if (app.now() >= pressed + 0.5 + kOneFrame) {
        ASSERT_NEAR(c->localPosition.y, 0, 1e-3) << into << " s into the reveal";
      }
      app.Frame();
    }
    EXPECT_NEAR(app.SceneLoadedAt("1_Homepage", pressed) - pressed, 1.5, 2 * kOneFrame) << into;
  }
}

// Off-screen means off every screen a child may hold: at rest the curtain shows nowhere, and
// closed it covers the whole window.
TEST(CurtainOnEveryScreen, RestsOutOfViewAndCoversTheWholeWindow) {
  const std::pair<int, int> screens[] = {
      {720, 1280}, {1080, 2340}, {1080, 2400}, {1200, 1600}, {1600, 1000}};
  for (const auto& [w, h] : screens) {
    testsupport::TempDir dir("curtain-screens");
    LaunchOptions o = testsupport::HeadlessLaunch(dir.path());
    o.screenWidth = w;
    o.screenHeight = h;
    App app(o);
    app.StartAtHome();
    eng::Engine& e = app.engine();
    const eng::RectF area{0, 0, static_cast<float>(w), static_cast<float>(h)};
    eng::GameObject* c = app.At(kHomeCurtain);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->activeInHierarchy());
    const eng::RectF away = e.ScreenRect(*c);
    EXPECT_LE(away.y + away.h, area.y + 0.5f) << w << "x" << h << ": the curtain shows as a band";

    app.Run("tap", {"Canvas/FlashCardButton"});
    app.Wait(0.6);
    ASSERT_EQ(e.activeSceneName(), "1_Homepage");
    const eng::RectF covering = e.ScreenRect(*c);
    EXPECT_LE(covering.x, area.x) << w << "x" << h;
    EXPECT_LE(covering.y, area.y) << w << "x" << h;
    EXPECT_GE(covering.x + covering.w, area.x + area.w) << w << "x" << h;
    EXPECT_GE(covering.y + covering.h, area.y + area.h) << w << "x" << h;
  }
}

// While a screen is leaving, its buttons take no touch: a second tap is not reported and
// does not change where the child goes.
TEST(CurtainWhileLeaving, TheLeavingScreensButtonsTakeNoTouch) {
  testsupport::TempDir dir("curtain-leaving");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.StartAtHome();
  const double start = app.now();
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(0.1);
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(0.1);
  app.Run("tap", {"Canvas/MiniGameButton"});
  app.FrameUntil([&] { return app.engine().activeSceneName() != "1_Homepage"; });
  EXPECT_EQ(app.engine().activeSceneName(), "2_FlashCard");
  int reported = 0;
  for (const auto& ev : app.Of("event", start)) {
    ++reported;
    EXPECT_EQ(ev["action"].str(), "99 Names");
  }
  EXPECT_EQ(reported, 1);

  // The same on a screen that leaves for home: the language stays as it was.
  app.Wait(2);
  const bool english = Vorn_Init::Of(app.engine()).isEnglish;
  app.Run("tap", {"UI/BackButton"});
  app.Wait(0.2);
  app.Run("tap", {"UI/LangToggle"});
  EXPECT_EQ(Vorn_Init::Of(app.engine()).isEnglish, english);
}

}  // namespace
