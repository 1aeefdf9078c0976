#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/vorn_init.h"
#include "home/home_manager.h"
#include "tests/support/screen_test.h"

namespace {

constexpr const char* kPrompt = "Canvas/RatingPrompt";
// The home screen starts a few seconds after the launch at 09:00:00.
constexpr const char* kLaunchMinute = "2026-12-22T09:00:0";

// The home screen of a launch whose store a previous run left.
class RatingPrompt : public testsupport::ScreenTest {
 protected:
  // Every launch starts from a store of its own.
  void Launch(const std::string& date, int cycle, bool english = true) {
    NewSession(FreshLaunch(7));
    if (!date.empty()) Run("pref", {"DateInitialized", "text", date});
    if (cycle) Run("pref", {"RatingCyclePopup", "int", std::to_string(cycle)});
    ScreenTest::Launch();
    Vorn_Init::Of(engine()).isEnglish = english;
    for (int i = 0; i < 60 * 5 && !engine().FindObjectOfType<HomeManager>(); ++i) Frame();
    Frame();
    home_ = engine().FindObjectOfType<HomeManager>();
    ASSERT_NE(home_, nullptr);
  }
  HomeManager& home() { return *home_; }
  bool PromptShown() { return engine().FindByPath(kPrompt)->activeSelf(); }
  std::string Text(const std::string& path) {
    return engine().FindByPath(path)->GetComponent<eng::Text>()->text;
  }
  std::vector<std::string> Actions(double after) {
    std::vector<std::string> out;
    for (const auto& e : engine().trace().OfKind("event"))
      if (e.t >= after) out.push_back(e["category"].str() + "/" + e["action"].str());
    return out;
  }
  std::vector<std::string> Urls(double after) {
    std::vector<std::string> out;
    for (const auto& e : engine().trace().OfKind("bridge"))
      if (e.t >= after && e["method"].str() == "OpenURL")
        out.push_back(e["args"].arr().at(0)["value"].str());
    return out;
  }
  const eng::AlertDialogSpec* OpenDialog() {
    return session().backend().headlessBridge().openDialog();
  }
  int Cycle() { return engine().prefs().GetInt("RatingCyclePopup", -1); }
  // Whether the cycle was started again at the home screen's start, a few seconds in.
  bool StartedNow() {
    return engine().prefs().GetString("DateInitialized").rfind(kLaunchMinute, 0) == 0;
  }

 private:
  HomeManager* home_ = nullptr;
};

struct WhenCase {
  const char* name;
  const char* storedDate;  // empty: never stored
  int cycle;               // 0: never stored
  bool shown;
};

class RatingPromptWhen : public RatingPrompt, public ::testing::WithParamInterface<WhenCase> {};

TEST_P(RatingPromptWhen, ShowsOnlyOnceTheCycleIsOver) {
  const WhenCase& c = GetParam();
  Launch(c.storedDate, c.cycle);
  EXPECT_EQ(PromptShown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Home, RatingPromptWhen,
    ::testing::Values(WhenCase{"FirstLaunch", "", 0, false},
                      WhenCase{"SameDay", "2026-12-21T10:00:00.0000000+08:00", 1, false},
                      WhenCase{"NextDay", "2026-12-21T09:00:00.0000000+08:00", 1, true},
                      WhenCase{"SixOfSevenDays", "2026-12-16T09:00:00.0000000+08:00", 7, false},
                      WhenCase{"SevenOfSevenDays", "2026-12-15T09:00:00.0000000+08:00", 7, true},
                      WhenCase{"ThirtyOfSixtyDays", "2026-11-22T09:00:00.0000000+08:00", 60, false},
                      WhenCase{"ClockSetBack", "2027-03-01T09:00:00.0000000+08:00", 1, false},
                      WhenCase{"UnreadableDate", "not a date", 1, false},
                      WhenCase{"EmptyDate", " ", 1, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RatingPrompt, AnUnreadableStartDateStartsTheCycleAgainNow) {
  Launch("31/12/2025 9:00", 7);
  EXPECT_TRUE(StartedNow());
  EXPECT_EQ(home().dayPassed(), 0);
  EXPECT_EQ(Cycle(), 7);  // the length is kept
  bool logged = false;
  for (const auto& e : engine().trace().OfKind("log"))
    logged = logged ||
             e["text"].str().rfind(std::string("Start Date First Time - ") + kLaunchMinute, 0) == 0;
  EXPECT_TRUE(logged);
}

TEST_F(RatingPrompt, RateOpensTheStorePageOnlyPastTheGateThenStartsALongerCycle) {
  Launch("2026-12-20T09:00:00.0000000+08:00", 1);
  ASSERT_TRUE(PromptShown());
  const double before = now();
  Tap(std::string(kPrompt) + "/Card/Rate");
  Run("gate", {"wrong"});
  EXPECT_TRUE(PromptShown());  // still asking; nothing stored, opened or reported
  EXPECT_EQ(Cycle(), 1);
  EXPECT_TRUE(Urls(before).empty());
  EXPECT_TRUE(Actions(before).empty());
  Run("gate", {"answer"});  // the gate stays open with a new question
  EXPECT_FALSE(PromptShown());
  EXPECT_EQ(Urls(before),
            std::vector<std::string>{"market://details?id=com.vellumotoylume.names99"});
  EXPECT_EQ(Cycle(), 30);
  EXPECT_TRUE(StartedNow());
  EXPECT_EQ(Actions(before), std::vector<std::string>{"Homepage/Rate Now"});
}

TEST_F(RatingPrompt, LaterAndClosingBothRemindLater) {
  for (const char* button : {"Later", "Close"}) {
    Launch("2026-12-20T09:00:00.0000000+08:00", 1);
    ASSERT_TRUE(PromptShown()) << button;
    const double before = now();
    Tap(std::string(kPrompt) + "/Card/" + button);
    EXPECT_FALSE(PromptShown()) << button;
    EXPECT_EQ(Cycle(), 7) << button;
    EXPECT_TRUE(StartedNow()) << button;
    EXPECT_TRUE(Urls(before).empty()) << button;
    EXPECT_EQ(Actions(before), std::vector<std::string>{"Homepage/Remind Me Later"}) << button;
    TearDown();
  }
}

// The prompt is ours, over the screen: the back key closes it as its close button does (the
// rating is postponed), and only the next one asks before leaving the app. Over the gate that
// "Rate" opened, the first back closes the gate and the prompt stays.
TEST_F(RatingPrompt, TheBackKeyClosesTheGateThenThePromptThenAsksToLeave) {
  Launch("2026-12-20T09:00:00.0000000+08:00", 1);
  ASSERT_TRUE(PromptShown());
  const double before = now();
  Tap(std::string(kPrompt) + "/Card/Rate");
  ASSERT_TRUE(engine().FindByPath("Canvas/GrownUpGate")->activeSelf());
  Run("key", {"back"});
  EXPECT_FALSE(engine().FindByPath("Canvas/GrownUpGate")->activeSelf());
  EXPECT_TRUE(PromptShown());
  EXPECT_EQ(OpenDialog(), nullptr);
  Run("key", {"back"});
  EXPECT_FALSE(PromptShown());
  EXPECT_EQ(Cycle(), 7);
  EXPECT_EQ(Actions(before), std::vector<std::string>{"Homepage/Remind Me Later"});
  EXPECT_EQ(OpenDialog(), nullptr);
  Run("key", {"back"});
  EXPECT_NE(OpenDialog(), nullptr);
  EXPECT_TRUE(Urls(before).empty());
}

TEST_F(RatingPrompt, AsksAtMostOnceALaunch) {
  Launch("2026-12-20T09:00:00.0000000+08:00", 1);
  ASSERT_TRUE(PromptShown());
  home().Sifatra();  // the home screen left without an answer, then entered again
  for (int i = 0; i < 60 * 3 && engine().activeSceneName() != "2_FlashCard"; ++i) Frame();
  Run("key", {"back"});
  for (int i = 0; i < 60 * 3 && engine().activeSceneName() != "1_Homepage"; ++i) Frame();
  Frame();
  ASSERT_EQ(engine().activeSceneName(), "1_Homepage");
  EXPECT_FALSE(PromptShown());
}

TEST_F(RatingPrompt, SpeaksMalayWhenTheAppDoes) {
  Launch("2026-12-20T09:00:00.0000000+08:00", 1, false);
  Frame();
  EXPECT_EQ(Text(std::string(kPrompt) + "/Card/Title"), "Suka aplikasi ini?");
  EXPECT_EQ(Text(std::string(kPrompt) + "/Card/Later/Label"), "Nanti");
}

}  // namespace
