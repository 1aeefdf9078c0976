/*
 * Drives the reminder handler through launch, pause, resume and quit, and checks which platform
 * calls come out. The Reminders fixture runs the whole app and gathers the bridge events in
 * calls_, from which CallsOf cuts the part one command added. A plan is 31 cancels for ids 0 to 30
 * followed by 31 new reminders, 62 calls in all, while a resume gives the cancels alone.
 * ReminderPlan instead puts the handler in a bare engine with the desktop's plan file behind it,
 * to compare due times with the clock.
 */
#include "notifications/notification_handler.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/vorn_init.h"
#include "driver/headless_session.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/linux/desktop_bridge.h"
#include "engine/core/trace.h"
#include "engine/scene/engine.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

// ExpectSeries only asks whether a drawn text is in the set of its language; which draw gives
// which text is checked separately, against the rows table.
const std::set<std::string> kEnglishDrawn = {
    "Follow us \"Vellumo Toylume\" on Facebook",     "Download Zandoo in AppStore and GooglePlay",
    "Download Pellavi in AppStore and GooglePlay",   "Have you remember all 99 Names of Allah?",
    "Have you try the mini game? Try now and learn",
};
const std::set<std::string> kMalayDrawn = {
    "Ikuti perkembangan \"Vellumo Toylume\" di Facebook",
    "Muat turun Zandoo di AppStore dan GooglePlay",
    "Muat turun Pellavi di AppStore dan GooglePlay",
    "Anda sudah mengenal kesemua nama-nama Allah?",
    "Sudah cuba permainan mini kami? Jom cuba sekarang",
};

// One argument as the trace shows it.
std::string Type(const eng::TraceEvent& call, std::size_t i) {
  return call["args"].arr().at(i)["type"].str();
}
std::int64_t Number(const eng::TraceEvent& call, std::size_t i) {
  return static_cast<std::int64_t>(call["args"].arr().at(i)["value"].num());
}
std::string Text(const eng::TraceEvent& call, std::size_t i) {
  return call["args"].arr().at(i)["value"].str();
}

// The whole app on the virtual clock, every bridge call kept from the first frame.
class Reminders : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    NewSession(FreshLaunch());
    Launch([this](const eng::TraceEvent& e) {
      if (e.kind == "bridge") calls_.push_back(e);
    });
    // The launch plan is made by the end of this frame, so a test body starts with 62 calls
    // already in calls_.
    Frame();
  }
  // Bridge calls made by `command` alone.
  std::vector<eng::TraceEvent> CallsOf(const std::string& command) {
    // A position, not an iterator: the command appends to calls_, and growing a vector can
    // invalidate its iterators.
    const std::size_t from = calls_.size();
    Run(command);
    return {calls_.begin() + static_cast<std::ptrdiff_t>(from), calls_.end()};
  }
  NotificationHandler* Handler() {
    // Gives null both when the object is absent and when it lacks the component, so callers check
    // the result first.
    eng::GameObject* o = engine().FindByPath("NotificationHandler");
    return o ? o->GetComponent<NotificationHandler>() : nullptr;
  }

  // Grows through the whole test and is never cleared; a test that wants one command's calls goes
  // through CallsOf.
  std::vector<eng::TraceEvent> calls_;
};

void ExpectCancelsOfEveryId(const std::vector<eng::TraceEvent>& calls) {
  ASSERT_EQ(calls.size(), 31u);
  // The position in the list doubles as the expected id, so the cancels must come in rising order
  // with no gap or repeat.
  for (std::size_t id = 0; id < calls.size(); ++id) {
    EXPECT_EQ(calls[id]["class"].str(), LocalNotification::fullClassName);
    EXPECT_EQ(calls[id]["method"].str(), "CancelNotification");
    ASSERT_EQ(calls[id]["args"].arr().size(), 1u);
    EXPECT_EQ(Type(calls[id], 0), "int");
    EXPECT_EQ(Number(calls[id], 0), static_cast<std::int64_t>(id));
  }
}

// Ids 0..30 after 3 h, then 3, 6, ... 90 days; only id, delay and text differ.
void ExpectSeries(const std::vector<eng::TraceEvent>& calls, bool english) {
  ASSERT_EQ(calls.size(), 31u);
  const std::set<std::string>& drawn = english ? kEnglishDrawn : kMalayDrawn;
  for (std::size_t id = 0; id < calls.size(); ++id) {
    const eng::TraceEvent& c = calls[id];
    SCOPED_TRACE("id " + std::to_string(id));
    EXPECT_EQ(c["class"].str(), LocalNotification::fullClassName);
    // This check and the next are fatal because the reads below rely on the thirteen-argument
    // layout.
    ASSERT_EQ(c["method"].str(), "SetNotification");
    ASSERT_EQ(c["args"].arr().size(), 13u);
    const std::vector<std::string> types = {"int", "long", "string", "string", "string",
                                            "int", "int",  "int",    "string", "string",
                                            "int", "int",  "string"};
    for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(Type(c, i), types[i]) << i + 1;
    EXPECT_EQ(Number(c, 0), static_cast<std::int64_t>(id));
    // Id 0 comes after 3 hours, the others after id * 3 days: id 1 after 259'200'000 ms, id 30
    // after 7'776'000'000 ms.
    EXPECT_EQ(Number(c, 1), id == 0 ? 10'800'000 : static_cast<std::int64_t>(id) * 3 * kDayMs);
    EXPECT_EQ(Text(c, 2), "99 Names of Allah");
    // Id 0 has a fixed text. The others are drawn at random, so only membership in the set can be
    // asked of them.
    if (id == 0)
      EXPECT_EQ(Text(c, 3), english ? "Follow us \"Vellumo Toylume\" on Facebook"
                                    : "Ikuti perkembangan \"Vellumo Toylume\" di Facebook");
    else
      EXPECT_TRUE(drawn.contains(Text(c, 3))) << Text(c, 3);
    EXPECT_EQ(Text(c, 4), Text(c, 3));
    EXPECT_EQ(Number(c, 5), 1);
    EXPECT_EQ(Number(c, 6), 1);
    EXPECT_EQ(Number(c, 7), 1);
    EXPECT_EQ(Text(c, 8), "app_icon");
    EXPECT_EQ(Text(c, 9), "notify_icon_big");
    // The colour 255, 68, 68 packed, then the value of ExactAndAllowWhileIdle.
    EXPECT_EQ(Number(c, 10), 16729156);
    EXPECT_EQ(Number(c, 11), 2);
    EXPECT_EQ(Text(c, 12), LocalNotification::mainActivityClassName);
  }
}

void ExpectReplan(const std::vector<eng::TraceEvent>& calls, bool english) {
  // Fatal, because the slices below step 31 places into the list. The cancels have to come first:
  // they use the same ids, so after the plans they would remove what was just planned.
  ASSERT_EQ(calls.size(), 62u);
  ExpectCancelsOfEveryId({calls.begin(), calls.begin() + 31});
  ExpectSeries({calls.begin() + 31, calls.end()}, english);
}

TEST_F(Reminders, LaunchCancelsEveryIdThenPlansTheSeries) {
  ExpectReplan(calls_, true);
  NotificationHandler* h = Handler();
  ASSERT_NE(h, nullptr);
  // The last reminder used day 90, and the counter is left one step of three days further on. A
  // later plan must begin at day 3 again, which the tests with repeated pauses check.
  EXPECT_EQ(h->Repeatday, 93);
}

TEST_F(Reminders, LeavingPlansComingBackCancelsAndQuittingPlansAgain) {
  // Going round three times shows up state carried from one plan into the next: each series must
  // again start at 3 hours and 3 days.
  struct Step {
    const char* command;
    bool plans;  // else: the 31 cancels alone
  } steps[] = {
      {"pause", true}, {"resume", false}, {"pause", true}, {"resume", false},
      {"pause", true}, {"resume", false}, {"quit", true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    const auto calls = CallsOf(s.command);
    if (s.plans)
      ExpectReplan(calls, true);
    else
      ExpectCancelsOfEveryId(calls);
  }
}

TEST_F(Reminders, QuittingWhileInTheBackgroundPlansOnceMore) {
  ExpectReplan(CallsOf("pause"), true);
  // No resume came in between, so the earlier plan still stands; the leading cancels clear it
  // before the same ids are planned again.
  ExpectReplan(CallsOf("quit"), true);
}

TEST_F(Reminders, TheLanguageAtTheMomentOfPlanningChoosesTheTexts) {
  Vorn_Init::Of(engine()).isEnglish = false;
  // Gives the app time to react to the switch, so the unchanged count after it means something.
  session().Wait(1.0);
  EXPECT_EQ(calls_.size(), 62u) << "switching the language plans nothing by itself";
  ExpectReplan(CallsOf("pause"), false);
  ExpectCancelsOfEveryId(CallsOf("resume"));
  Vorn_Init::Of(engine()).isEnglish = true;
  ExpectReplan(CallsOf("pause"), true);
}

TEST_F(Reminders, TheHandlerOutlivesTheStartUpSceneAndStaysAlone) {
  // Long enough for the start-up scene to hand over to the home page.
  session().Wait(3.0);
  ASSERT_EQ(engine().activeSceneName(), "1_Homepage");
  NotificationHandler* h = Handler();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(engine().FindObjectOfType<NotificationHandler>(), h);
  // Also shows that there is just one handler at work: a second one would send its own calls and
  // push the count past 62.
  ExpectReplan(CallsOf("pause"), true);
}

TEST_F(Reminders, EachDrawnIdChoosesItsOwnText) {
  // Over a few plans every text turns up, and one plan repeats some (30 draws, 5 texts).
  std::map<std::string, int> seen;
  bool repeatsWithinAPlan = false;
  // Six plans make 180 draws. If the eight draw numbers are equally likely, a text with a single
  // row is missed with a chance of (7/8)^180, far below one in a billion.
  for (int plan = 0; plan < 6; ++plan) {
    const auto calls = CallsOf("pause");
    std::set<std::string> inThisPlan;
    // Skips the 31 cancels and then id 0, whose text is fixed, so the drawn texts start at index
    // 32.
    for (std::size_t i = 32; i < calls.size(); ++i) {
      const std::string t = Text(calls[i], 3);
      ++seen[t];
      // insert().second is false when the text was already in this plan.
      repeatsWithinAPlan = repeatsWithinAPlan || !inThisPlan.insert(t).second;
    }
    Run("resume");
  }
  EXPECT_EQ(seen.size(), kEnglishDrawn.size());
  EXPECT_TRUE(repeatsWithinAPlan);
}

TEST_F(Reminders, EveryDrawMapsToItsRowInBothLanguages) {
  NotificationHandler* h = Handler();
  ASSERT_NE(h, nullptr);
  // The row number is the draw number. Two texts fill several rows, two and three of the eight,
  // and so come up more often than the others.
  const char* rows[8][2] = {
      {"Follow us \"Vellumo Toylume\" on Facebook",
       "Ikuti perkembangan \"Vellumo Toylume\" di Facebook"},
      {"Download Zandoo in AppStore and GooglePlay",
       "Muat turun Zandoo di AppStore dan GooglePlay"},
      {"Download Pellavi in AppStore and GooglePlay",
       "Muat turun Pellavi di AppStore dan GooglePlay"},
      {"Have you remember all 99 Names of Allah?", "Anda sudah mengenal kesemua nama-nama Allah?"},
      {"Have you remember all 99 Names of Allah?", "Anda sudah mengenal kesemua nama-nama Allah?"},
      {"Have you try the mini game? Try now and learn",
       "Sudah cuba permainan mini kami? Jom cuba sekarang"},
      {"Have you try the mini game? Try now and learn",
       "Sudah cuba permainan mini kami? Jom cuba sekarang"},
      {"Have you try the mini game? Try now and learn",
       "Sudah cuba permainan mini kami? Jom cuba sekarang"},
  };
  std::set<int> draws;
  for (bool english : {true, false}) {
    Vorn_Init::Of(engine()).isEnglish = english;
    for (int i = 0; i < 400; ++i) {
      h->RandomizeMessage();
      // The number and the text must come from the same draw, so both are read after one call and
      // compared through the table.
      const int r = h->randomizeNotifications;
      ASSERT_GE(r, 0);
      ASSERT_LT(r, 8);
      draws.insert(r);
      EXPECT_EQ(h->messageNotification, rows[r][english ? 0 : 1]) << r;
    }
  }
  // 800 draws over both languages, about 100 for each number if they are even, so a number that
  // never comes up points to a wrong range.
  EXPECT_EQ(draws.size(), 8u);
}

TEST_F(Reminders, WithNoIdsNothingIsPlannedOrCancelled) {
  NotificationHandler* h = Handler();
  ASSERT_NE(h, nullptr);
  // Changed after launch, whose 62 calls are already recorded; CallsOf leaves those out, so an
  // empty result speaks for the command alone.
  h->duration = 0;
  EXPECT_TRUE(CallsOf("pause").empty());
  EXPECT_TRUE(CallsOf("resume").empty());
  EXPECT_TRUE(CallsOf("quit").empty());
}

// The headless machine with the desktop's plan file behind the bridge, on the virtual clock.
class PlanBackend : public eng::Backend {
 public:
  PlanBackend(const std::string& dir, eng::LocalDateTime launch)
      : headless_({720, 1280}, launch), desktop_(dir, {}, [this] { return UnixMs(); }) {}
  eng::AudioDevice& audio() override { return headless_.audio(); }
  // Calls go to the desktop bridge and its plan file, while sound, screen and clock stay those of
  // the headless machine.
  eng::PlatformBridge& bridge() override { return desktop_; }
  const eng::DeviceClock& clock() const override { return headless_.clock(); }
  eng::Vec2 screenSize() const override { return headless_.screenSize(); }
  eng::VirtualClock& virtualClock() { return headless_.virtualClock(); }
  eng::DesktopBridge& desktop() { return desktop_; }
  std::int64_t UnixMs() const {
    const std::int64_t epoch = eng::LocalDateTime::fromUnixSeconds(0, 0).utcTicks;
    // A tick is 100 ns, so 10'000 of them make a millisecond.
    return (headless_.clock().Now().utcTicks - epoch) / 10'000;
  }

 private:
  // Must stay declared before desktop_: members are built in this order and destroyed in reverse,
  // and the clock callback given to desktop_ reads headless_.
  eng::HeadlessBackend headless_;
  eng::DesktopBridge desktop_;
};

TEST(ReminderPlan, EveryPlanIsTimedFromTheMomentOfLeaving) {
  const testsupport::TempDir tmp("vorn-plan");
  const std::string& dir = tmp.path();
  {
    PlanBackend backend(dir, eng::LocalDateTime::fromUnixSeconds(1'800'000'000, 480));
    eng::Engine engine(backend, {.assetRoot = VORN_ASSET_DIR, .prefsPath = dir + "/prefs.txt"});
    // Ties the device clock to engine time, so that Step moves both. Advance, used further down,
    // moves the device clock without running a frame, as happens while the app is away.
    backend.virtualClock().Follow(&engine.time());
    engine.SetBuildList(
        {{"Reminders", [](eng::Engine& e) {
            e.CreateObject("NotificationHandler").AddComponent<NotificationHandler>();
          }}});
    // Takes the moment of planning in Unix milliseconds and expects each reminder at that moment
    // plus its own delay, in id order.
    auto expectPlanFrom = [&](std::int64_t fromMs) {
      const auto plan = backend.desktop().ReadPlan();
      ASSERT_EQ(plan.size(), 31u);
      for (std::size_t id = 0; id < plan.size(); ++id) {
        EXPECT_EQ(plan[id].id, static_cast<int>(id));
        EXPECT_EQ(plan[id].dueUnixMs,
                  fromMs + (id == 0 ? 3 * kHourMs : static_cast<std::int64_t>(id) * 3 * kDayMs))
            << id;
        EXPECT_EQ(plan[id].title, "99 Names of Allah");
      }
    };
    engine.Step(1.0 / 60);
    expectPlanFrom(backend.UnixMs());

    // Ten seconds of play. A plan still timed from launch would now be 10'000 ms early and fail.
    for (int i = 0; i < 600; ++i) engine.Step(1.0 / 60);
    // Read before pausing, since the pause itself makes the plan.
    const std::int64_t left = backend.UnixMs();
    engine.SetPaused(true);
    expectPlanFrom(left);

    backend.virtualClock().Advance(5 * 3600);  // away for five hours
    engine.SetPaused(false);
    // Coming back cancels all 31 ids, which leaves the plan file with no reminder.
    EXPECT_TRUE(backend.desktop().ReadPlan().empty());

    backend.virtualClock().Advance(60);
    const std::int64_t leftAgain = backend.UnixMs();
    // Five hours and a minute are 18'060'000 ms, so the second plan cannot pass with times kept
    // from the first.
    EXPECT_EQ(leftAgain, left + (5 * 3600 + 60) * 1000);
    engine.SetPaused(true);
    expectPlanFrom(leftAgain);
  }
}

}  // namespace
