// The two modes, the switch between them and the timing of a round.
#include "minigame_screen.h"

namespace {

class Modes : public MiniGameScreen {};

// Load returns before the scene's start step, so the graded flag can be set first and the switch
// has to clear it. Mode and counter change at 0.5 s, when the cards are out of view: they leave
// past 600 on the right, jump to beyond -600 on the left and are back at 0 by 1 s.
TEST_F(Modes, EveryVisitStartsWithASwitchToPractice) {
  Load();
  MiniGame_Manager::SharedOf(engine()).isPerformance = true;  // left from an earlier visit
  Frame();
  const double start = now();
  eng::GameObject& cards = Object("Canvas/Cards");
  EXPECT_TRUE(game().modeswitching);
  RunUntil(start + 0.5 - kFrame);
  EXPECT_GT(cards.localPosition.x, 600);  // leaving to the right
  RunUntil(start + 0.5 + kFrame);
  EXPECT_FALSE(game().modeswitching);
  EXPECT_LT(cards.localPosition.x, -600);  // coming back from the left
  RunUntil(start + 1.0 + kFrame);
  EXPECT_EQ(cards.localPosition.x, 0);
  EXPECT_EQ(cards.localPosition.y, 20);
  EXPECT_FALSE(MiniGame_Manager::SharedOf(engine()).isPerformance);
  EXPECT_EQ(game().TotalQuestion, 98);
  EXPECT_TRUE(Object("Canvas/Statusbar/Performance").activeSelf());
  EXPECT_FALSE(Object("Canvas/Statusbar/Skip").activeSelf());
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionNumber"), "1");
}

TEST_F(Modes, GradedSwitchMovesCardsLeftAndStatusBarRightAndCountsFromOne) {
  // One question is answered first so the counter stands at 2; otherwise its return to 1 would
  // prove nothing.
  Open();
  PickRight();
  Wait(4.0 + kFrame);
  ASSERT_EQ(TextAt("Canvas/Statusbar/QuestionNumber"), "2");
  Tap("Canvas/Statusbar/Performance");
  const double start = now() - kFrame;  // the click came with the release frame
  eng::GameObject& cards = Object("Canvas/Cards");
  eng::GameObject& bar = Object("Canvas/Statusbar");
  RunUntil(start + 0.5 - kFrame);
  EXPECT_LT(cards.localPosition.x, -600);
  RunUntil(start + 0.5 + kFrame);
  EXPECT_GT(cards.localPosition.x, 600);
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionNumber"), "1 / 10");
  EXPECT_EQ(game().currentQuestion(), 0);
  EXPECT_EQ(game().TotalQuestion, 10);
  EXPECT_EQ(game().questionAnswered(), 0);
  EXPECT_TRUE(Object("Canvas/Statusbar/Skip").activeSelf());
  EXPECT_FALSE(Object("Canvas/Statusbar/Performance").activeSelf());
  // The status bar settles at 118 later than the cards, which need only 1 s, so both are checked
  // here.
  RunUntil(start + 1.25 + kFrame);
  EXPECT_NEAR(bar.localPosition.x, 118, 1e-3);
  EXPECT_EQ(cards.localPosition.x, 0);
}

TEST_F(Modes, ASwitchAskedForDuringARightPickOrAnotherSwitchIsIgnored) {
  Open();
  // A right pick blocks the switch while it is being shown. The two waits add up to 4 s, after
  // which the same call is accepted.
  PickRight();
  Wait(0.5);
  game().Selection(true);
  EXPECT_FALSE(game().modeswitching);
  Wait(3.5);
  EXPECT_FALSE(MiniGame_Manager::SharedOf(engine()).isPerformance);
  game().Selection(true);
  // The opposite request comes 0.2 s into a 0.5 s switch. At 0.7 s the first has finished, and the
  // mode is still the one it asked for.
  Wait(0.2);
  game().Selection(false);  // the first switch is still running
  Wait(0.5);
  EXPECT_TRUE(MiniGame_Manager::SharedOf(engine()).isPerformance);
}

TEST_F(Modes, SkipIsIgnoredWhileARightPickIsShownAndAddsTwoMarksOtherwise) {
  Open();
  StartGraded();
  Skip();
  EXPECT_EQ(game().marks(), 2);
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionNumber"), "2 / 10");
  PickRight();
  Wait(1.0);
  Skip();
  // One second after the pick neither the skip's 2 marks nor the pick's own have been added, and
  // the question is still the second one, index 1.
  EXPECT_EQ(game().marks(), 2);
  EXPECT_EQ(game().currentQuestion(), 1);
}

TEST_F(Modes, TimingRestartsWithEveryRoundAndIsWrittenAndLoggedAtTheEnd) {
  Open();
  StartGraded();
  const double from = now();
  std::vector<int> written;
  // The start value is written during the switch, just before StartGraded returns, so the search
  // begins two frames earlier. Exactly one write, of 0, is expected.
  for (const auto& e : Of("pref", from - 2 * kFrame))
    if (e["key"].str() == "TotalActivityTime")
      written.push_back(static_cast<int>(e["value"].num()));
  EXPECT_EQ(written, (std::vector<int>{0}));  // the round's start
  // The frames taken by ten skips come on top of the 64.7 s, and the round is stored as 65. The
  // stored value, the preference and the last log line must agree.
  AdvanceClock(64.7);
  for (int q = 0; q < 10; ++q) Skip();
  ASSERT_TRUE(game().gameOver());
  EXPECT_EQ(game().TotalActivityTime, 65);
  EXPECT_EQ(engine().prefs().GetInt("TotalActivityTime"), 65);
  EXPECT_EQ(LogLines().back(), "TotalActivityTime : 65 Seconds");
  EXPECT_EQ(Events(from).front(), "Time Taken|2_Less than a minute and half. Moderate Player!");
}

}  // namespace
