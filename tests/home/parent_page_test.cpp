/*
 * Tests of a page in the information panel that shows learning progress behind a gate. The fixture
 * drives the screen by taps and gate commands, and reads and writes the same learning record the
 * page displays. Tests seed the record before opening the page, then compare its texts with the
 * seeded answers or check which objects are active.
 */
#include <string>

#include "app/learning_keeper.h"
#include "app/parental_gate.h"
#include "home/parent_page.h"
#include "tests/home/home_screen.h"

namespace {

constexpr const char* kPage = "Canvas/InfoBoxHolder/InfoBox/ParentPage";
constexpr const char* kProgress = "Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/ProgressButton";

class GrownUpsPage : public HomeScreen {
 protected:
  // Does not check that the page opened, so a test can pass "wrong" and assert the refusal itself.
  void OpenThroughGate(const char* how = "answer") {
    Tap("Canvas/InfoButton");
    Wait(0.6);
    Tap(kProgress);
    Run("gate", {how});
    Wait(0.2);
  }
  std::string TextAt(const std::string& path) {
    return Object(std::string(kPage) + "/" + path).GetComponent<eng::Text>()->text;
  }
  // Needs every ancestor active too; an empty path asks about the page itself.
  bool Shown(const std::string& path = "") {
    return Object(path.empty() ? kPage : std::string(kPage) + "/" + path).activeInHierarchy();
  }
  LearningRecord& Record() { return *Learning(engine()); }
};

TEST_F(GrownUpsPage, OpensOnlyForAGrownUpAndShowsWhatHasBeenLearned) {
  using A = LearningRecord::Answer;
  const eng::LocalDateTime now = engine().Now();
  for (int i = 0; i < 3; ++i) Record().Answered(0, A::kRightFirst, now);  // box 4: known
  Record().Answered(7, A::kWrong, now);
  Record().Answered(7, A::kWrong, now);
  Record().Answered(20, A::kWrong, now);
  Record().Answered(30, A::kSkipped, now);  // due today
  Record().Heard(50, now);

  OpenThroughGate("wrong");
  EXPECT_FALSE(Shown());
  Tap(kProgress);
  Run("gate", {"answer"});
  Wait(0.2);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TextAt("Known"), "1 / 99");
  EXPECT_EQ(TextAt("Heard"), "1 / 99");
  EXPECT_EQ(TextAt("DueToday"), "1");
  EXPECT_EQ(TextAt("DaysPractised"), "1 / 28");
  // Indices start at 0 and the page numbers from 1, so index 7, missed twice, reads 8 with ×2 and
  // comes before the single miss.
  EXPECT_EQ(TextAt("Missed1"), "8  Al-'Aziz  \u00d72");
  EXPECT_EQ(TextAt("Missed2"), "21  Al-Basit  \u00d71");
  // The skipped index 30 is due but is no miss, so the third row stays empty.
  EXPECT_EQ(TextAt("Missed3"), "");
}

TEST_F(GrownUpsPage, StartingOverAsksAgainAndOnlyTheSecondYesErases) {
  Record().Answered(4, LearningRecord::Answer::kWrong, engine().Now());
  OpenThroughGate();
  ASSERT_TRUE(Shown());
  EXPECT_FALSE(Shown("Confirm"));
  Tap(std::string(kPage) + "/StartOver");
  EXPECT_TRUE(Shown("Confirm"));
  Tap(std::string(kPage) + "/Confirm/Keep");
  EXPECT_FALSE(Shown("Confirm"));
  // Keep must leave the one seeded entry in the record.
  EXPECT_EQ(Record().Observed().size(), 1u);
  Tap(std::string(kPage) + "/StartOver");
  Tap(std::string(kPage) + "/Confirm/Erase");
  EXPECT_TRUE(Record().Observed().empty());
  EXPECT_EQ(TextAt("Missed1"), "None yet");
  EXPECT_TRUE(Shown("StartOver"));
}

TEST_F(GrownUpsPage, ClosingThePanelOrChoosingATabPutsThePageAway) {
  OpenThroughGate();
  ASSERT_TRUE(Shown());
  Tap("Canvas/InfoBoxHolder/InfoBox/Tab2Button");
  EXPECT_FALSE(Object(kPage).activeSelf());
  Tap("Canvas/InfoBoxHolder/InfoBox/Tab1Button");
  Tap(kProgress);
  Run("gate", {"answer"});
  ASSERT_TRUE(Object(kPage).activeSelf());
  Tap("Canvas/InfoBoxHolder/InfoBox/CloseButton");
  // The page's own flag is checked, because a hidden ancestor alone would make Shown() false.
  EXPECT_FALSE(Object(kPage).activeSelf());
}

}  // namespace
