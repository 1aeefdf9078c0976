/*
 * Drives the app with taps, key presses and waits, then checks the analytics hits it leaves in two
 * places: the lines of analytics.jsonl in the test's directory, and the hits that App::Of returns.
 * Each test gives its App a temporary directory of its own, so the hits of one test are not
 * counted in another. The waits have to outlast the scene change, or the screen view of the new
 * scene would be missing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analytics/analytics_tracker.h"
#include "app/vorn_init.h"
#include "flashcards/flashcard_scene.h"
#include "home/home_scene.h"
#include "minigame/minigame_scene.h"
#include "startup/startup_scene.h"
#include "startup/vorn_initialization.h"
#include "tests/app/app_run.h"

namespace {

using apptest::App;

TEST(Analytics, EveryHitIsOneJsonLineWithNothingThatIdentifiesTheChildOrDevice) {
  apptest::TempDir dir("analytics_lines");
  App app(apptest::Options(dir.path()));
  app.StartAtHome();
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(1.5);
  const std::vector<std::string> lines =
      apptest::Lines(apptest::ReadFile(dir.file("analytics.jsonl")));
  // The whole vectors are compared, so order counts: the button's event comes before the view of
  // the screen it opens. An event without a label writes null, not an empty text.
  const std::vector<std::string> expected = {
      R"({"hit":"screen_view","name":"Vellumo Toylume Splash Screen","date":"2026-12-22"})",
      R"({"hit":"screen_view","name":"Homepage","date":"2026-12-22"})",
      R"({"hit":"event","category":"Homepage","action":"99 Names","label":null,"date":"2026-12-22"})",
      R"({"hit":"screen_view","name":"Flash Cards","date":"2026-12-22"})",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(lines.size(), app.Of("screen_view").size() + app.Of("event").size());
}

TEST(Analytics, ALabelIsWrittenAsText) {
  apptest::TempDir dir("analytics_label");
  App app(apptest::Options(dir.path()));
  app.Start();
  // Drops what start-up has already written, so that lines[0] below is the event reported here.
  std::filesystem::remove(dir.file("analytics.jsonl"));
  ReportEvent("Flash Card", "Banner Ads", "Say \"hi\"\tnow");
  const std::vector<std::string> lines =
      apptest::Lines(apptest::ReadFile(dir.file("analytics.jsonl")));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(
      lines[0],
      R"({"hit":"event","category":"Flash Card","action":"Banner Ads","label":"Say \"hi\"\tnow","date":"2026-12-22"})");
}

TEST(Analytics, WithoutATrackerNothingIsSentAndTheVisitGoesOn) {
  apptest::TempDir dir("analytics_none");
  App app(apptest::Options(dir.path()));
  app.Start([](eng::Engine& e) {
    e.SetBuildList({{"0_Startup",
                     [](eng::Engine& en) {
                       // The scene has to be built first, because the tracker reference is cleared
                       // on a component that the builder creates.
                       BuildStartupScene(en);
                       en.FindByPath("Initialization")
                           ->GetComponent<Vorn_Initialization>()
                           ->GoogleAnalytics_Sifatra = nullptr;
                     }},
                    {"1_Homepage", BuildHomeScene},
                    {"2_FlashCard", BuildFlashCardScene},
                    {"3_MiniGame", BuildMiniGameScene}});
  });
  app.Wait(2.6);
  EXPECT_FALSE(Vorn_Init::AnalyticTracker);
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(1.5);
  app.Run("key", {"back"});
  app.Wait(2.6);
  app.Run("tap", {"Canvas/MiniGameButton"});
  app.Wait(1.5);
  // Both scenes must really have loaded; otherwise the empty hit lists below would prove nothing.
  EXPECT_GE(app.SceneLoadedAt("2_FlashCard"), 0);
  EXPECT_GE(app.SceneLoadedAt("3_MiniGame"), 0);
  EXPECT_TRUE(app.Of("screen_view").empty());
  EXPECT_TRUE(app.Of("event").empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("analytics.jsonl")));
}

TEST(Analytics, OpeningTheFlashCardsSendsOneEventAndThenOneScreenView) {
  apptest::TempDir dir("analytics_cards");
  App app(apptest::Options(dir.path()));
  app.StartAtHome();
  // Splash and home views lie before this moment and are filtered out by it.
  const double before = app.now();
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(3.0);
  const auto events = app.Of("event", before);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["category"].str(), "Homepage");
  EXPECT_EQ(events[0]["action"].str(), "99 Names");
  EXPECT_TRUE(events[0]["label"].isNull());
  const auto views = app.Of("screen_view", before);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["name"].str(), "Flash Cards");
  // The view belongs to the loaded scene, not to the tap that asked for it.
  EXPECT_GE(views[0].t, app.SceneLoadedAt("2_FlashCard", before));
}

}  // namespace
