#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/learning_keeper.h"
#include "app/vorn_init.h"
#include "minigame/minigame_manager.h"
#include "tests/support/app_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace {

using apptest::App;
constexpr const char* kOption[] = {"Canvas/OptionsPanel/Option0", "Canvas/OptionsPanel/Option1",
                                   "Canvas/OptionsPanel/Option2"};

// Launches of the app on one data folder, each on a clock of its own, opened on the mini game.
class LearningJourney : public ::testing::Test {
 protected:
  std::unique_ptr<App> Launch(const std::string& clock) {
    LaunchOptions o = testsupport::HeadlessLaunch(dir_.path(), ++seed_);
    o.clock = clock;
    o.scene = "3_MiniGame";
    auto app = std::make_unique<App>(o);
    app->Start();
    app->Wait(4);  // the start-up, the curtain and the first switch to practice
    return app;
  }
  static MiniGame_Manager& Quiz(App& app) {
    return *app.engine().FindObjectOfType<MiniGame_Manager>();
  }
  static int Asked(App& app) {
    MiniGame_Manager& q = Quiz(app);
    return q.Questions[static_cast<std::size_t>(q.currentQuestion())];
  }
  // Answers the question on screen: right at once, or one wrong pick first.
  static void Answer(App& app, bool rightAtFirst) {
    if (!rightAtFirst) {
      app.Run("tap", {kOption[1]});
      app.Wait(0.3);
    }
    app.Run("tap", {kOption[0]});
    app.Wait(4);
  }
  static LearningRecord::Name Record(App& app, int index) {
    return Learning(app.engine())->Get(index);
  }
  testsupport::TempDir dir_{"learning"};
  std::uint32_t seed_ = 20;
};

TEST_F(LearningJourney, ARightNameClimbsAWrongOneGoesBackAndReviewAsksTheDueOnesFirstDaysLater) {
  int right = -1, wrong = -1;
  {
    auto day1 = Launch("2026-12-22T09:00:00+08:00");
    right = Asked(*day1);
    Answer(*day1, true);
    wrong = Asked(*day1);
    Answer(*day1, false);
    EXPECT_EQ(Record(*day1, right).box, 2);
    EXPECT_EQ(Record(*day1, wrong).box, 1);
  }
  {
    // Two days on, in another launch: both are due, the one due the day before first.
    auto day3 = Launch("2026-12-24T18:30:00+08:00");
    EXPECT_EQ(Record(*day3, right).dueDay, LearningRecord::ParseDayText("2026-12-24"));
    day3->Run("tap", {"Canvas/Ways/ReviewButton"});
    day3->Wait(1.5);
    MiniGame_Manager& q = Quiz(*day3);
    EXPECT_EQ(q.way(), MiniGame_Manager::Way::kReview);
    EXPECT_EQ(q.TotalQuestion, 10);
    EXPECT_EQ(q.Questions[0], wrong);
    EXPECT_EQ(q.Questions[1], right);
    Answer(*day3, true);  // the wrong one climbs again
    Answer(*day3, true);  // the right one, box 3: four days
    EXPECT_EQ(Record(*day3, wrong).box, 2);
    EXPECT_EQ(Record(*day3, right).box, 3);
    EXPECT_EQ(Record(*day3, right).dueDay, LearningRecord::ParseDayText("2026-12-28"));
    const auto events = day3->Of("event");
    ASSERT_FALSE(events.empty());
    bool reviewSent = false;
    for (const auto& e : events)
      reviewSent |= e["category"].str() == "Mini Game" && e["action"].str() == "Review";
    EXPECT_TRUE(reviewSent);
  }
  {
    // The clock put back a day, then a zone far to the west: nothing answered comes due again.
    auto back = Launch("2026-12-23T22:00:00-05:00");
    back->Run("tap", {"Canvas/Ways/ReviewButton"});
    back->Wait(1.5);
    MiniGame_Manager& q = Quiz(*back);
    for (int i = 0; i < q.TotalQuestion; ++i) {
      EXPECT_NE(q.Questions[static_cast<std::size_t>(i)], right);
      EXPECT_NE(q.Questions[static_cast<std::size_t>(i)], wrong);
    }
  }
}

TEST_F(LearningJourney, PracticeAndGradedRoundsKeepTheirRandomListsAndStillTeachTheRecord) {
  auto app = Launch("2026-12-22T09:00:00+08:00");
  MiniGame_Manager& q = Quiz(*app);
  EXPECT_EQ(q.way(), MiniGame_Manager::Way::kPractice);
  EXPECT_EQ(q.TotalQuestion, 98);
  const int asked = Asked(*app);
  Answer(*app, true);
  EXPECT_EQ(Record(*app, asked).right, 1);
  app->Run("tap", {"Canvas/Ways/ReviewButton"});
  app->Wait(1.5);
  EXPECT_GT(app->At("Canvas/Ways/ReviewButton")->localScale.x, 1.05f);
  app->Run("tap", {"Canvas/Statusbar/Performance"});
  app->Wait(1.5);
  EXPECT_EQ(q.way(), MiniGame_Manager::Way::kPractice);
  EXPECT_FLOAT_EQ(app->At("Canvas/Ways/ReviewButton")->localScale.x, 1.0f);
  EXPECT_EQ(q.TotalQuestion, 10);
  const int skipped = Asked(*app);
  app->Run("tap", {"Canvas/Statusbar/Skip"});
  app->Wait(0.5);
  EXPECT_EQ(Record(*app, skipped).skipped, 1);
}

TEST_F(LearningJourney, ListenAndFindSpeaksTheNameShowsCalligraphyAndAWrongPickOnlyShakes) {
  auto app = Launch("2026-12-22T09:00:00+08:00");
  const double chosen = app->now();
  app->Run("tap", {"Canvas/Ways/ListenButton"});
  app->Wait(4);
  MiniGame_Manager& q = Quiz(*app);
  EXPECT_EQ(q.way(), MiniGame_Manager::Way::kListenAndFind);
  // Its chip stands out, the other does not.
  EXPECT_GT(app->At("Canvas/Ways/ListenButton")->localScale.x, 1.05f);
  EXPECT_FLOAT_EQ(app->At("Canvas/Ways/ReviewButton")->localScale.x, 1.0f);
  EXPECT_FALSE(app->At("Canvas/Cards/Transliteration")->activeSelf());
  EXPECT_TRUE(app->At("Canvas/Cards/ListenBadge")->activeSelf());
  for (const char* option : kOption) {
    EXPECT_FALSE(app->At(std::string(option) + "/Meaning")->activeSelf());
    EXPECT_TRUE(app->At(std::string(option) + "/Calligraphy")->activeSelf());
  }
  // The name of the question was spoken by itself after it appeared.
  // The name of the question is spoken by itself once the prompt has been said.
  char clip[32];
  std::snprintf(clip, sizeof clip, "names/%03d", Asked(*app) + 1);
  double promptAt = -1, nameAt = -1;
  for (const auto& e : app->Of("audio", chosen)) {
    if (e["action"].str() != "play") continue;
    if (e["clip"].str() == "cheers/listen_en") promptAt = e.t;
    if (e["clip"].str() == clip && nameAt < 0) nameAt = e.t;
  }
  EXPECT_GE(promptAt, 0);
  EXPECT_GT(nameAt, promptAt + 1) << clip;
  // A wrong pick: the gentle sound, and the button stays where it is.
  const float x = app->At(kOption[1])->localPosition.x;
  const double before = app->now();
  app->Run("tap", {kOption[1]});
  app->Wait(1);
  EXPECT_NEAR(app->At(kOption[1])->localPosition.x, x, 0.5);
  bool gentle = false;
  for (const auto& e : app->Of("audio", before))
    gentle |= e["action"].str() == "play" && e["clip"].str() == "sfx/wrong";
  EXPECT_TRUE(gentle);
}

TEST_F(LearningJourney, ADamagedLearningFileIsSetAsideAndThePreferencesAreKept) {
  apptest::WriteFile(dir_.file("prefs.txt"), "vorn-prefs 1\ni\tisBackgroundMusic\t1\n");
  apptest::WriteFile(dir_.file("learning.txt"), "vorn-prefs 1\ns\tname.01\t2 2026");
  auto app = Launch("2026-12-22T09:00:00+08:00");
  EXPECT_FALSE(Vorn_Init::Of(app->engine()).VORN_BGM);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("learning.txt.damaged-1")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("prefs.txt.damaged-1")));
  bool logged = false;
  for (const std::string& line : app->LogTexts())
    logged |= line.find("learning.txt") != std::string::npos &&
              line.find("moved aside") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(Learning(app->engine())->Observed().empty());
}

}  // namespace
