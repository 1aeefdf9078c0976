/*
 * Runs the whole app without a window and checks its usage hits in two places: the trace of the
 * run and the lines of analytics.jsonl in the test's own temporary folder. The first group taps
 * through the screens and checks which hits come, in what order and with which fields. The second
 * group starts from a damaged file or limits its size, and checks that the report holds whole
 * lines.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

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
#include "tests/support/app_run.h"

namespace {

using apptest::App;

// Whole lines are compared, so an extra field, such as an identifier or a time of day, would fail
// the test; the date is the only trace of when a hit was made.
TEST(Analytics, EveryHitIsOneJsonLineWithNothingThatIdentifiesTheChildOrDevice) {
  testsupport::TempDir dir("analytics_lines");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.StartAtHome();
  app.Run("tap", {"Canvas/FlashCardButton"});
  // The flash cards report their screen view after the scene has opened, so the file is read only
  // after a wait.
  app.Wait(1.5);
  const std::vector<std::string> lines =
      apptest::Lines(apptest::ReadFile(dir.file("analytics.jsonl")));
  const std::vector<std::string> expected = {
      R"({"hit":"screen_view","name":"Vellumo Toylume Splash Screen","date":"2026-12-22"})",
      R"({"hit":"screen_view","name":"Homepage","date":"2026-12-22"})",
      R"({"hit":"event","category":"Homepage","action":"99 Names","label":null,"date":"2026-12-22"})",
      R"({"hit":"screen_view","name":"Flash Cards","date":"2026-12-22"})",
  };
  EXPECT_EQ(lines, expected);
  // Each hit in the trace has one line in the file: 3 screen views and 1 event make the 4 lines
  // above.
  EXPECT_EQ(lines.size(), app.Of("screen_view").size() + app.Of("event").size());
}

TEST(Analytics, ALabelIsWrittenAsText) {
  testsupport::TempDir dir("analytics_label");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.Start();
  // Clears the hits of the start, so the file made anew by the next event holds that event alone.
  std::filesystem::remove(dir.file("analytics.jsonl"));
  ReportEvent(app.engine(), "Flash Card", "Banner Ads", "Say \"hi\"\tnow");
  const std::vector<std::string> lines =
      apptest::Lines(apptest::ReadFile(dir.file("analytics.jsonl")));
  ASSERT_EQ(lines.size(), 1u);
  // Backslashes are literal in a raw string: the quotes and the tab must stand in the file as JSON
  // escapes of two characters each.
  EXPECT_EQ(
      lines[0],
      R"({"hit":"event","category":"Flash Card","action":"Banner Ads","label":"Say \"hi\"\tnow","date":"2026-12-22"})");
}

TEST(Analytics, WithoutATrackerNothingIsSentAndTheVisitGoesOn) {
  testsupport::TempDir dir("analytics_none");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.Start([](eng::Engine& e) {
    // The usual start-up scene is built first and its tracker reference cleared afterwards, but
    // before Start runs, so what Start hands over is null.
    e.SetBuildList({{"0_Startup",
                     [](eng::Engine& en) {
                       BuildStartupScene(en);
                       en.FindByPath("Initialization")
                           ->GetComponent<Vorn_Initialization>()
                           ->GoogleAnalytics_Sifatra = nullptr;
                     }},
                    {"1_Homepage", BuildHomeScene},
                    {"2_FlashCard", BuildFlashCardScene},
                    {"3_MiniGame", BuildMiniGameScene}});
  });
  // The logos come after 0.5 seconds and the home screen 2.0 seconds later, so 2.6 is just past
  // the load at 2.5.
  app.Wait(2.6);
  EXPECT_FALSE(Vorn_Init::Of(app.engine()).AnalyticTracker);
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(1.5);
  app.Run("key", {"back"});
  app.Wait(2.6);
  app.Run("tap", {"Canvas/MiniGameButton"});
  app.Wait(1.5);
  EXPECT_GE(app.SceneLoadedAt("2_FlashCard"), 0);
  EXPECT_GE(app.SceneLoadedAt("3_MiniGame"), 0);
  EXPECT_TRUE(app.Of("screen_view").empty());
  EXPECT_TRUE(app.Of("event").empty());
  // The file must not exist at all; an empty one would fail as well.
  EXPECT_FALSE(std::filesystem::exists(dir.file("analytics.jsonl")));
}

TEST(Analytics, OpeningTheFlashCardsSendsOneEventAndThenOneScreenView) {
  testsupport::TempDir dir("analytics_cards");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.StartAtHome();
  // Marks the moment before the tap, so that the hits of the splash and home screens are left out
  // of the counts below.
  const double before = app.now();
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(3.0);
  const auto events = app.Of("event", before);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["category"].str(), "Homepage");
  EXPECT_EQ(events[0]["action"].str(), "99 Names");
  // Null differs from an empty text: this event carries no label.
  EXPECT_TRUE(events[0]["label"].isNull());
  const auto views = app.Of("screen_view", before);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["name"].str(), "Flash Cards");
  // The view must not come before the scene has loaded, so a report sent at the tap itself would
  // fail here.
  EXPECT_GE(views[0].t, app.SceneLoadedAt("2_FlashCard", before));
}

}  // namespace

namespace usage_report {

std::vector<std::string> ReportLines(const testsupport::TempDir& dir) {
  return apptest::Lines(apptest::ReadFile(dir.file("analytics.jsonl")));
}

// Every line of the report is one whole hit.
void ExpectWholeLines(const std::string& report) {
  // Leaves this helper on an empty report, because back() below needs at least one character.
  ASSERT_FALSE(report.empty());
  // Without the closing newline the next hit would be appended to the same line.
  EXPECT_EQ(report.back(), '\n');
  for (const std::string& line : apptest::Lines(report)) {
    EXPECT_EQ(line.rfind("{\"hit\":", 0), 0u) << line;
    // The search starts at 1 to pass over the line's own opening at 0; a further match means two
    // hits share the line.
    EXPECT_EQ(line.find("{\"hit\":", 1), std::string::npos) << "glued: " << line;
    EXPECT_EQ(line.back(), '}') << line;
  }
}

TEST(UsageReport, ATornTailFromACrashIsCutAtTheNextStart) {
  testsupport::TempDir dir("analytics_torn");
  const std::string whole = R"({"hit":"screen_view","name":"Homepage","date":"2026-12-21"})"
                            "\n";
  // The torn tail is {"hi, 4 bytes without a newline, which is the count the log text must name
  // below.
  apptest::WriteFile(dir.file("analytics.jsonl"), whole + R"({"hi)");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.StartAtHome();
  const std::string report = apptest::ReadFile(dir.file("analytics.jsonl"));
  // With a start position of 0, rfind can match only at the beginning, so this checks that the old
  // whole line is still there, unchanged.
  EXPECT_EQ(report.rfind(whole, 0), 0u) << report;
  ExpectWholeLines(report);
  EXPECT_EQ(ReportLines(dir).size(), 3u);  // the old hit, the splash screen and the home screen
  // Counts the log texts that name both the report and the 4 bytes; the cut must be told exactly
  // once.
  int cut = 0;
  for (const std::string& text : app.LogTexts())
    cut +=
        text.find("usage report") != std::string::npos && text.find("4 bytes") != std::string::npos;
  EXPECT_EQ(cut, 1);
}

// A full disk (here: a file size limit) tears nothing: a hit is written whole or not at all,
// the failure is logged once, and once there is room again the next hit has a line of its own.
TEST(UsageReport, AFullDiskDropsWholeHitsAndLogsOnce) {
  testsupport::TempDir dir("analytics_full");
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.StartAtHome();
  const auto before = std::filesystem::file_size(dir.file("analytics.jsonl"));

  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
  // it lets the write fail with an error that the app can handle.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
  // back without special rights.
  tight.rlim_cur = static_cast<rlim_t>(before + 20);  // room for part of a hit
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  ReportEvent(app.engine(), "Mini Game", "Grading", "A+");
  ReportEvent(app.engine(), "Mini Game", "Grading", "B");
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Put back after the limit, so that no write meets the tight limit while the default signal
  // action is in force.
  std::signal(SIGXFSZ, oldSignal);

  // A torn hit would have left up to 20 extra bytes here.
  EXPECT_EQ(std::filesystem::file_size(dir.file("analytics.jsonl")), before);
  int failures = 0;
  for (const std::string& text : app.LogTexts())
    failures += text.find("Couldn't write the usage report") != std::string::npos;
  EXPECT_EQ(failures, 1);

  ReportEvent(app.engine(), "Mini Game", "Grading", "C");
  const std::string report = apptest::ReadFile(dir.file("analytics.jsonl"));
  ExpectWholeLines(report);
  EXPECT_NE(ReportLines(dir).back().find("\"label\":\"C\""), std::string::npos) << report;
  // A dropped hit is gone for good: it is not held back and written later together with C.
  EXPECT_EQ(report.find("\"label\":\"A+\""), std::string::npos) << report;
}

}  // namespace usage_report
