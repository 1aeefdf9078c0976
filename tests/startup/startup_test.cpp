/*
 * Runs the whole app on the virtual clock and checks the first seconds of a launch: when the logos
 * show, when the home scene loads, when the stored sound switches take effect and which scene
 * number follows each screen. Each test makes its own data folder and App, steps frames to a
 * chosen game time, then compares engine state or recorded trace events. Stored preferences are
 * written before the start, objects are looked up after it. Several waits stop just before or
 * after the 2.5 second load and depend on that delay.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/vorn_init.h"
#include "home/home_scene.h"
#include "startup/startup_scene.h"
#include "startup/vorn_initialization.h"
#include "tests/support/app_run.h"

namespace {

using apptest::App;
using apptest::kOneFrame;

// Null when the object or its component is absent, so callers check the result before using it.
Vorn_Initialization* Controller(eng::Engine& e) {
  eng::GameObject* o = e.FindByPath("Initialization");
  return o ? o->GetComponent<Vorn_Initialization>() : nullptr;
}

TEST(StartUp, SplashViewOnceAtTheFirstFrameThenLogosAtHalfASecondThenHome) {
  testsupport::TempDir dir("startup_timeline");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.Start();
  eng::GameObject* logos = app.At("Canvas/bigBoysGroup");
  ASSERT_NE(logos, nullptr);
  EXPECT_FALSE(logos->activeSelf());

  // FrameUntil gives -1 when its limit runs out, which also fails the check below.
  const double logosAt = app.FrameUntil([&] { return logos->activeSelf(); });
  EXPECT_NEAR(logosAt, 0.5, kOneFrame);
  // From about 0.5 this runs on to about 3.0, past the home load expected at 2.5.
  app.Wait(2.5);

  int splashViews = 0;
  for (const auto& e : app.Of("screen_view")) {
    if (e["name"].str() != "Vellumo Toylume Splash Screen") continue;
    ++splashViews;
    EXPECT_EQ(e.t, 0);
  }
  EXPECT_EQ(splashViews, 1);
  EXPECT_NEAR(app.SceneLoadedAt("1_Homepage"), 2.5, kOneFrame);
  // Without this flag the loop would pass even if the line was never logged.
  bool loadingLogged = false;
  for (const auto& e : app.Of("log"))
    if (e["text"].str() == "Loading next scene") {
      loadingLogged = true;
      EXPECT_NEAR(e.t, 2.5, kOneFrame);
    }
  EXPECT_TRUE(loadingLogged);
  EXPECT_EQ(app.CountScenes("1_Homepage"), 1);
}

TEST(StartUp, WithNoDelayTheHomeLoadsOneFrameAfterTheLogos) {
  testsupport::TempDir dir("startup_nodelay");
  App app(testsupport::HeadlessLaunch(dir.path()));
  // The callback runs after the launch but before the first frame, so the replaced list is in
  // place when frames begin.
  app.Start([](eng::Engine& e) {
    e.SetBuildList({{"Startup",
                     [](eng::Engine& en) {
                       BuildStartupScene(en);
                       // The component exists only once the scene is built, so the delay is
                       // changed here.
                       if (Vorn_Initialization* c = Controller(en)) c->DelayTime = 0;
                     }},
                    {"1_Homepage", BuildHomeScene}});
  });
  eng::GameObject* logos = app.At("Canvas/bigBoysGroup");
  ASSERT_NE(logos, nullptr);
  const double logosAt = app.FrameUntil([&] { return logos && logos->activeSelf(); });
  EXPECT_NEAR(logosAt, 0.5, kOneFrame);
  app.Wait(0.2);
  const double homeAt = app.SceneLoadedAt("1_Homepage");
  // Both times come from one run, so the gap must be one frame almost exactly; a tolerance of
  // kOneFrame would also let a gap of zero or two frames pass.
  EXPECT_NEAR(homeAt - logosAt, apptest::kFrame, 1e-6);
}

// One row: what the store holds before the launch and the switches expected after it. An empty
// optional leaves the key unwritten. Stored numbers are inverted: 0 means on and another value,
// such as 1 or -1, off. Text counts as no value, which leaves the switch on.
struct StoredSwitches {
  const char* name;
  std::optional<std::vector<std::string>> music, voice;  // pref arguments after the key
  bool bgm, vo;
};

class StartUpRestore : public ::testing::TestWithParam<StoredSwitches> {};

TEST_P(StartUpRestore, SwitchesComeFromTheStoreJustBeforeTheHomeLoads) {
  const StoredSwitches& c = GetParam();
  testsupport::TempDir dir(std::string("startup_restore_") + c.name);
  App app(testsupport::HeadlessLaunch(dir.path()));
  // Called before Start, so the value is in the store as if an earlier run had left it. A failed
  // ASSERT_TRUE leaves only the lambda, not the test.
  auto pref = [&](const char* key, const std::vector<std::string>& value) {
    std::vector<std::string> args{key};
    args.insert(args.end(), value.begin(), value.end());
    const eng::Result<void> done = app.session().Execute({0, "pref", args});
    ASSERT_TRUE(done) << done.error();
  };
  if (c.music) pref(prefs_keys::kBackgroundMusic, *c.music);
  if (c.voice) pref(prefs_keys::kVoiceOver, *c.voice);
  app.Start();
  // At 2.4 both switches must still be on, even in rows that store them off; the 0.2 after it
  // passes the load at 2.5.
  app.Wait(2.4);
  // Nothing is read before the wait ends.
  EXPECT_TRUE(Vorn_Init::Of(app.engine()).VORN_BGM);
  EXPECT_TRUE(Vorn_Init::Of(app.engine()).VORN_VO);
  app.Wait(0.2);
  ASSERT_EQ(app.engine().activeSceneName(), "1_Homepage");
  EXPECT_EQ(Vorn_Init::Of(app.engine()).VORN_BGM, c.bgm);
  EXPECT_EQ(Vorn_Init::Of(app.engine()).VORN_VO, c.vo);
}

// The row name becomes the test's suffix and part of its folder name, so it must be unique and
// hold only letters, digits or underscores. In the last row the text leaves music on while the
// integer 1 turns the voice off: each key is judged alone.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, StartUpRestore,
    ::testing::Values(StoredSwitches{"MusicOffVoiceOn", std::vector<std::string>{"int", "1"},
                                     std::vector<std::string>{"int", "0"}, false, true},
                      StoredSwitches{"EmptyStore", std::nullopt, std::nullopt, true, true},
                      StoredSwitches{"BothOn", std::vector<std::string>{"int", "0"},
                                     std::vector<std::string>{"int", "0"}, true, true},
                      StoredSwitches{"AnyNonZeroIsOff", std::vector<std::string>{"int", "-1"},
                                     std::vector<std::string>{"int", "7"}, false, false},
                      StoredSwitches{"TextCountsAsMissing", std::vector<std::string>{"text", "off"},
                                     std::vector<std::string>{"text", ""}, true, true},
                      StoredSwitches{"TextBesideAnInteger",
                                     std::vector<std::string>{"text", "music off"},
                                     std::vector<std::string>{"int", "1"}, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Expected numbers are 0 for start-up, 1 for home, 3 for the mini game and 2 for the flash cards.
// Going back must set 1 again.
TEST(StartUp, SceneNumberFollowsTheScreenThatStartedLast) {
  testsupport::TempDir dir("startup_scenenum");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.Start();
  EXPECT_EQ(Vorn_Init::Of(app.engine()).sceneNum, 0);
  app.Wait(2.4);
  EXPECT_EQ(Vorn_Init::Of(app.engine()).sceneNum, 0);
  app.Wait(0.2);
  EXPECT_EQ(Vorn_Init::Of(app.engine()).sceneNum, 1);
  app.Run("tap", {"Canvas/MiniGameButton"});
  app.Wait(1.1);
  EXPECT_EQ(Vorn_Init::Of(app.engine()).sceneNum, 3);
  app.Run("key", {"back"});
  app.Wait(1.6);
  EXPECT_EQ(Vorn_Init::Of(app.engine()).sceneNum, 1);
  app.Wait(1.0);  // the curtain has gone
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(1.1);
  EXPECT_EQ(Vorn_Init::Of(app.engine()).sceneNum, 2);
}

struct SplashCase {
  const char* name;
  const char* override;
  const char* opened;
};

class SplashOpenNextScene : public ::testing::TestWithParam<SplashCase> {};

// The override counts only when it names a scene that is loaded now; otherwise the next one in
// the build list opens.
TEST_P(SplashOpenNextScene, OpensTheOverrideOnlyWhenItIsLoaded) {
  const SplashCase& c = GetParam();
  testsupport::TempDir dir(std::string("splash_") + c.name);
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.Start();
  // Well before the 2.5 second load, so the scene event counted below comes from the direct call.
  app.Wait(0.2);
  eng::GameObject* init = app.At("Initialization");
  ASSERT_NE(init, nullptr);
  Splash* splash = init->GetComponent<Splash>();
  ASSERT_NE(splash, nullptr);
  splash->nextSceneOverride = c.override;
  const double asked = app.now();
  splash->OpenNextScene();
  app.Frame();
  // Of keeps events strictly later than its bound; the tiny step back lets in one stamped at the
  // very time of the call.
  const auto scenes = app.Of("scene", asked - 1e-9);
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["name"].str(), c.opened);
}

// The last row names the scene that is loaded at that moment, so it opens again; the others fall
// to the entry after start-up.
INSTANTIATE_TEST_SUITE_P(Overrides, SplashOpenNextScene,
                         ::testing::Values(SplashCase{"Empty", "", "1_Homepage"},
                                           SplashCase{"NotLoaded", "3_MiniGame", "1_Homepage"},
                                           SplashCase{"Unknown", "9_Nowhere", "1_Homepage"},
                                           SplashCase{"TheLoadedScene", "0_Startup", "0_Startup"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
