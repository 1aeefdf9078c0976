/*
 * Runs the app headless on a virtual clock and checks how the home screen handles leaving, its
 * rating cycle and its day count. A test feeds in keys, taps or dialog answers, lets time pass
 * with Wait or Frame, then reads back the recorded events, the stored preferences or the live
 * HomeManager. Preferences that a launch should find have to be written before StartAtHome,
 * because the cycle is set up when the home screen starts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/vorn_init.h"
#include "engine/io/date_time.h"
#include "home/home_manager.h"
#include "tests/support/app_run.h"

namespace {

using apptest::App;
using apptest::kOneFrame;

class Home : public ::testing::Test {
 protected:
  Home() : app_(testsupport::HeadlessLaunch(dir_.path())) {}
  HomeManager* Manager() { return app_.engine().FindObjectOfType<HomeManager>(); }
  // Home -> mini game -> home again: the home screen starts once more.
  void RestartHome() {
    app_.Run("tap", {"Canvas/MiniGameButton"});
    app_.Wait(1.2);
    app_.Run("key", {"back"});
    app_.Wait(1.7);
    ASSERT_EQ(app_.engine().activeSceneName(), "1_Homepage");
  }
  std::string Stored(const std::string& key) { return app_.engine().prefs().GetString(key); }

  // Must stay above app_: members are built in this order and destroyed in reverse, so the
  // directory exists when the constructor hands its path to the app, and it outlives the app at
  // the end.
  testsupport::TempDir dir_{"home"};
  App app_;
};

TEST_F(Home, BackKeyAsksBeforeLeavingTheApp) {
  app_.StartAtHome();
  const double before = app_.now();
  app_.Run("key", {"back"});
  const auto calls = app_.Of("bridge", before);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["method"].str(), "show");
  const std::string args = calls[0]["args"].dump();
  // The labels are searched with their JSON quotes, so a short one such as No has to appear as a
  // whole string and cannot match inside a longer word.
  for (const char* text : {"Exit application", "Are you sure?", "\"Yes\"", "\"No\""})
    EXPECT_NE(args.find(text), std::string::npos) << text << " in " << args;
  const eng::AlertDialogSpec* open = app_.session().backend().headlessBridge().openDialog();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->title, "Exit application");
  EXPECT_EQ(open->message, "Are you sure?");
  EXPECT_EQ(open->positiveLabel, std::optional<std::string>("Yes"));
  EXPECT_EQ(open->negativeLabel, std::optional<std::string>("No"));
  EXPECT_FALSE(open->neutralLabel.has_value());
}

TEST_F(Home, TheExitQuestionSpeaksMalayWhenTheAppDoes) {
  app_.StartAtHome();
  // The language is switched after the home screen has started, so the Malay texts show that the
  // question picks its language when it is asked, not at launch.
  Vorn_Init::Of(app_.engine()).isEnglish = false;
  app_.Run("key", {"back"});
  const eng::AlertDialogSpec* open = app_.session().backend().headlessBridge().openDialog();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->title, "Keluar aplikasi");
  EXPECT_EQ(open->message, "Adakah anda pasti?");
  EXPECT_EQ(open->positiveLabel, std::optional<std::string>("Ya"));
  EXPECT_EQ(open->negativeLabel, std::optional<std::string>("Tidak"));
  const double answered = app_.now();
  app_.Run("dialog", {"positive"});
  const auto events = app_.Of("event", answered - 1e-9);
  ASSERT_EQ(events.size(), 1u);  // the analytics names stay as they are
  EXPECT_EQ(events[0]["action"].str(), "Exit App by native back button");
}

TEST_F(Home, NoLogsCanceledExitAndStays) {
  app_.StartAtHome();
  app_.Run("key", {"back"});
  const double answered = app_.now();
  app_.Run("dialog", {"negative"});
  app_.Wait(1.0);
  EXPECT_EQ(app_.LogTexts(answered - 1e-9), std::vector<std::string>{"Canceled exit"});
  EXPECT_TRUE(app_.Of("event", answered - 1e-9).empty());
  EXPECT_FALSE(app_.session().finished());
  EXPECT_EQ(app_.engine().activeSceneName(), "1_Homepage");
}

TEST_F(Home, DismissingLogsNothingAndSendsNothing) {
  app_.StartAtHome();
  app_.Run("key", {"back"});
  const double answered = app_.now();
  app_.Run("dialog", {"dismiss"});
  app_.Wait(1.0);
  EXPECT_TRUE(app_.Of("log", answered - 1e-9).empty());
  EXPECT_TRUE(app_.Of("event", answered - 1e-9).empty());
  EXPECT_FALSE(app_.session().finished());
}

TEST_F(Home, YesSendsTheEventAndQuitsHalfASecondLater) {
  app_.StartAtHome();
  app_.Run("key", {"back"});
  const double answered = app_.now();
  app_.Run("dialog", {"positive"});
  const auto events = app_.Of("event", answered - 1e-9);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["category"].str(), "Homepage");
  EXPECT_EQ(events[0]["action"].str(), "Exit App by native back button");
  // The two waits bracket the delay: 0.4 s after the answer the app still runs, and at 0.6 s it
  // has ended. The recorded quit time then pins the delay to 0.5 s within one frame.
  app_.Wait(0.4);
  EXPECT_FALSE(app_.session().finished());
  app_.Wait(0.2);
  EXPECT_TRUE(app_.session().finished());
  const auto quits = app_.Of("quit");
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_NEAR(quits[0].t - answered, 0.5, kOneFrame);
}

// A dialog belongs to its screen: the back key while home is leaving shows the exit question,
// and the question goes with the screen; nothing of it runs later.
TEST_F(Home, TheExitQuestionClosesWithTheScreenThatAskedIt) {
  app_.StartAtHome();
  app_.Run("tap", {"Canvas/FlashCardButton"});
  app_.Wait(0.3);
  app_.Run("key", {"back"});
  auto& bridge = app_.session().backend().headlessBridge();
  ASSERT_NE(bridge.openDialog(), nullptr);
  const double asked = app_.now();
  app_.FrameUntil([&] { return app_.engine().activeSceneName() == "2_FlashCard"; });
  EXPECT_EQ(bridge.openDialog(), nullptr) << "the question outlived the home screen";
  // Execute is called directly because its result is the point: with the question gone there is
  // nothing to answer, so the command has to be refused.
  EXPECT_FALSE(app_.session().Execute({0, "dialog", {"positive"}}));
  app_.Wait(1.0);
  EXPECT_TRUE(app_.Of("event", asked).empty());
  for (const std::string& line : app_.LogTexts(asked)) EXPECT_NE(line, "Canceled exit");
  EXPECT_FALSE(app_.session().finished());
}

// The tap on a big button is heard to its end, though the same tap removes the sparkles that
// make the sound and the screen changes a second later.
TEST(HomeButtons, TheirTapSoundPlaysToItsEndAcrossTheSceneChange) {
  // Each button gets an app of its own, since the first tap leaves the home screen that the second
  // one needs.
  for (const char* button : {"Canvas/FlashCardButton", "Canvas/MiniGameButton"}) {
    testsupport::TempDir dir("home-tap");
    App app(testsupport::HeadlessLaunch(dir.path()));
    app.StartAtHome();
    const double before = app.now();
    app.Run("tap", {button});
    app.Wait(2.0);
    int plays = 0, stops = 0;
    for (const auto& e : app.Of("audio", before)) {
      if (e["source"].str() != "Canvas/SprinkleEffectManager") continue;
      plays += e["action"].str() == "play";
      stops += e["action"].str() == "stop";
    }
    EXPECT_EQ(plays, 1) << button;
    EXPECT_EQ(stops, 0) << button << ": the tap sound was cut short";
  }
}

TEST_F(Home, FirstStartBeginsADayLongCycleAtTheLaunchTime) {
  app_.StartAtHome();
  EXPECT_EQ(app_.engine().prefs().GetIntIfPresent(prefs_keys::kRatingCyclePopup), 1);
  // The time is kept as text with seven decimals and the zone offset. One frame of 1/60 s after
  // 2.5 s gives 2.5166667 s past a launch at 09:00:00.
  const std::string date = Stored(prefs_keys::kDateInitialized);
  // The home screen started at 2.5 s plus one frame.
  EXPECT_EQ(date, "2026-12-22T09:00:02.5166667+08:00");
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(Manager()->dayPassed(), 0);
  bool logged = false;
  for (const auto& t : app_.LogTexts()) logged = logged || t == "Start Date First Time - " + date;
  EXPECT_TRUE(logged);
}

TEST_F(Home, LaterStartsKeepTheStoredCycle) {
  ASSERT_TRUE(app_.session().Execute({0, "pref", {"RatingCyclePopup", "int", "30"}}));
  ASSERT_TRUE(app_.session().Execute(
      {0, "pref", {"DateInitialized", "text", "2026-12-19T08:00:00.0000000+08:00"}}));
  app_.StartAtHome();
  EXPECT_EQ(app_.engine().prefs().GetInt(prefs_keys::kRatingCyclePopup), 30);
  EXPECT_EQ(Stored(prefs_keys::kDateInitialized), "2026-12-19T08:00:00.0000000+08:00");
  ASSERT_NE(Manager(), nullptr);
  // From 19 December 08:00 to a start on 22 December just after 09:00 is three days and an hour,
  // and the hour is dropped.
  EXPECT_EQ(Manager()->dayPassed(), 3);
  bool logged = false;
  for (const auto& t : app_.LogTexts())
    logged = logged || t == "Start Date Already Have - 2026-12-19T08:00:00.0000000+08:00";
  EXPECT_TRUE(logged);
}

enum class Op { Remind, Rate };

// One run of the rating cycle: the choices are made in order in a single app, and after[i] is the
// length expected once ops[i] is done, so both lists need the same number of entries.
struct CycleCase {
  const char* name;
  std::optional<int> stored;  // "RatingCyclePopup" before the launch; none: first start
  std::vector<Op> ops;
  std::vector<int> after;  // the stored length after each operation
};

class RatingCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(RatingCycle, EachChoiceRestartsTheCycleNowWithItsNextLength) {
  const CycleCase& c = GetParam();
  testsupport::TempDir dir(std::string("cycle_") + c.name);
  App app(testsupport::HeadlessLaunch(dir.path()));
  // Without a stored length the launch counts as a first start and sets the length to 1 itself, so
  // those cases begin from 1, not from 0.
  if (c.stored) {
    ASSERT_TRUE(
        app.session().Execute({0, "pref", {"RatingCyclePopup", "int", std::to_string(*c.stored)}}));
  }
  app.StartAtHome();
  HomeManager* home = app.engine().FindObjectOfType<HomeManager>();
  ASSERT_NE(home, nullptr);
  for (std::size_t i = 0; i < c.ops.size(); ++i) {
    // An hour passes before each choice, so the date left by the start or by the previous choice
    // cannot equal the present time, and the date check below proves that this choice wrote a new
    // one.
    app.Run("clock", {"advance", "3600"});
    const std::size_t seen = app.events().size();
    if (c.ops[i] == Op::Remind)
      home->RemindMeLater();
    else
      home->RateNow();
    eng::PrefsStore& prefs = app.engine().prefs();
    EXPECT_EQ(prefs.GetInt(prefs_keys::kRatingCyclePopup), c.after[i]) << "after step " << i;
    // No frame runs between the choice and this check, so the virtual clock still shows the time
    // that was stored.
    EXPECT_EQ(prefs.GetString(prefs_keys::kDateInitialized),
              eng::FormatDateText(app.engine().Now()));
    const std::vector<std::string> expectedLog =
        c.ops[i] == Op::Remind
            ? std::vector<std::string>{"Rating Day Cycle Set To: " + std::to_string(c.after[i])}
            : std::vector<std::string>{};
    std::vector<std::string> logs;
    for (std::size_t k = seen; k < app.events().size(); ++k)
      if (app.events()[k].kind == "log") logs.push_back(app.events()[k]["text"].str());
    EXPECT_EQ(logs, expectedLog) << "after step " << i;
    app.Frame();
  }
}

// A reminder turns a length below 1 into 1, goes from 1, 7 or 29 to 7, and from 30, 60 or 90 to
// 60. Rating gives 30 for a length below 30 and 60 from 30 on. A fresh install that rates and then
// asks for a reminder therefore goes 1, 30, 60. The case names become test names, so they must be
// unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Lengths, RatingCycle,
    ::testing::Values(CycleCase{"RemindThriceFromAFreshInstall",
                                std::nullopt,
                                {Op::Remind, Op::Remind, Op::Remind},
                                {7, 7, 7}},
                      CycleCase{"RateThenRemind", std::nullopt, {Op::Rate, Op::Remind}, {30, 60}},
                      CycleCase{"RateTwice", std::nullopt, {Op::Rate, Op::Rate}, {30, 60}},
                      CycleCase{"RemindFromZero", 0, {Op::Remind}, {1}},
                      CycleCase{"RemindFromNegative", -4, {Op::Remind, Op::Remind}, {1, 7}},
                      CycleCase{"RateFromNegative", -4, {Op::Rate}, {30}},
                      CycleCase{"RemindAt29", 29, {Op::Remind}, {7}},
                      CycleCase{"RemindAt30", 30, {Op::Remind}, {60}},
                      CycleCase{"RateAt29", 29, {Op::Rate}, {30}},
                      CycleCase{"RateAt59", 59, {Op::Rate}, {60}},
                      CycleCase{
                          "SixtyIsFinal", 60, {Op::Remind, Op::Rate, Op::Remind}, {60, 60, 60}},
                      CycleCase{"AboveSixty", 90, {Op::Remind, Op::Rate}, {60, 60}}),
    [](const auto& p) { return std::string(p.param.name); });

struct DaysCase {
  const char* name;
  double advanceSeconds;
  int days;
};

class DaysPassed : public ::testing::TestWithParam<DaysCase> {};

TEST_P(DaysPassed, CountsWholeDaysCutTowardsZero) {
  const DaysCase& c = GetParam();
  testsupport::TempDir dir(std::string("days_") + c.name);
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.StartAtHome();
  app.Run("clock", {"advance", std::to_string(c.advanceSeconds)});
  EXPECT_EQ(HomeManager::GetDaysPassed(app.engine()), c.days);
}

// The negative cases tell cutting from rounding down: 23 hours back is 0 days and 25 hours back is
// -1, where rounding down would give -1 and -2.
INSTANTIATE_TEST_SUITE_P(Advances, DaysPassed,
                         ::testing::Values(DaysCase{"TwentyThreeHours", 23 * 3600.0, 0},
                                           DaysCase{"TwentyFourHours", 24 * 3600.0, 1},
                                           DaysCase{"FortySevenHours", 47 * 3600.0, 1},
                                           DaysCase{"SeventyTwoHours", 72 * 3600.0, 3},
                                           DaysCase{"BackTwentyThreeHours", -23 * 3600.0, 0},
                                           DaysCase{"BackTwentyFiveHours", -25 * 3600.0, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Home, ALaterHomeStartRecountsTheDays) {
  app_.StartAtHome();
  app_.Run("clock", {"advance", std::to_string(72 * 3600)});
  // The count held by the manager is worked out as home starts, so the trip away and back comes
  // before reading it.
  RestartHome();
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(Manager()->dayPassed(), 3);
  // The stored start and length are kept.
  EXPECT_EQ(app_.engine().prefs().GetInt(prefs_keys::kRatingCyclePopup), 1);
  EXPECT_EQ(Stored(prefs_keys::kDateInitialized), "2026-12-22T09:00:02.5166667+08:00");
}

struct ZoneCase {
  const char* name;
  double advanceSeconds;
  const char* offset;
  int days;
};

class DaysAcrossZones : public ::testing::TestWithParam<ZoneCase> {};

// The days count real time passed: a new time zone does not add or take away wall-clock hours.
TEST_P(DaysAcrossZones, CountTheTimeThatPassedNotTheWallClock) {
  const ZoneCase& c = GetParam();
  testsupport::TempDir dir(std::string("zones_") + c.name);
  App app(testsupport::HeadlessLaunch(dir.path()));
  app.StartAtHome();
  app.Run("clock", {"advance", std::to_string(c.advanceSeconds)});
  app.Run("clock", {"offset", c.offset});
  // The same trip as RestartHome, written out because this fixture does not derive from Home. It
  // makes home start under the new offset.
  app.Run("tap", {"Canvas/MiniGameButton"});
  app.Wait(1.2);
  app.Run("key", {"back"});
  app.Wait(1.7);
  ASSERT_EQ(app.engine().activeSceneName(), "1_Homepage");
  HomeManager* home = app.engine().FindObjectOfType<HomeManager>();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->dayPassed(), c.days);
  EXPECT_EQ(HomeManager::SharedOf(app.engine()).startDate.offsetMinutes,
            app.engine().Now().offsetMinutes);
}

// Home starts at 09:00 at +08:00. Twenty hours later it is 05:00 the next day there but 11:00 at
// +14:00, which is 26 hours on by the wall clock, and still 0 days must be counted. Twenty-five
// hours later it is 16:00 of the first day at -10:00, only 7 hours on by the wall clock, yet 1 day
// has passed.
INSTANTIATE_TEST_SUITE_P(
    Zones, DaysAcrossZones,
    ::testing::Values(ZoneCase{"EastwardAfterTwentyHours", 20 * 3600.0, "+14:00", 0},
                      ZoneCase{"WestwardAfterTwentyFiveHours", 25 * 3600.0, "-10:00", 1},
                      ZoneCase{"SameZoneAfterTwoDays", 48 * 3600.0, "+08:00", 2}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
