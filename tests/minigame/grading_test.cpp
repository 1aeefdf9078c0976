// Graded rounds from the first pick to the game-over panel: marks, grade, labels and reports.
#include "minigame_screen.h"

namespace {

// What the player does on one question. The two Wrong steps tap a wrong option first and then
// leave the same question by a right pick or a skip, so one step covers two taps and still counts
// as one question.
enum class Step { Right, Skip, WrongThenRight, WrongThenSkip };

struct RoundCase {
  const char* name;
  std::vector<Step> steps;  // one per question
  int seconds;              // the round's time, as measured at its end
  // The expected totals fit 10 per right pick, 2 per skip, 5 off per wrong pick, and a time bonus
  // of 10 or 5. Eight right, two skips and two wrong picks in 45 s give 80 + 4 - 10 + 10 = 84.
  // From five skips on the skip marks are gone: five right and five skips give 50 + 10 = 60.
  int marks;
  // Share of the 110 marks that a perfect fast round earns, cut toward zero: 84 of 110 is 76.36,
  // shown as 76%, and -50 of 110 is -45.45, shown as -45%.
  const char* percent;
  const char* answered;
  const char* wrong;
  std::vector<std::string> events;  // in order, from "Time Taken" on
};

// Expands runs into one step per question, keeping their order: {WrongThenRight, 2}, {Right, 6},
// {Skip, 2} becomes ten steps. A count must not be negative, as the cast to an unsigned size would
// make it huge.
std::vector<Step> Repeat(std::initializer_list<std::pair<Step, int>> runs) {
  std::vector<Step> out;
  for (const auto& [s, n] : runs) out.insert(out.end(), static_cast<std::size_t>(n), s);
  return out;
}

const std::string kGreat = "Time Taken|1_Less than a minute. Great Player!";
const std::string kModerate = "Time Taken|2_Less than a minute and half. Moderate Player!";
const std::string kSlow = "Time Taken|3_More than a minute and half. Player need practices!";
const std::string kAll = "All questions answered";
// Expected from five skips out of ten on, so exactly half is enough. It comes before the grade,
// while the other two closing reports come after it.
const std::string kSkips = "Skips more than half total questions";
const std::string kWrongs = "More or half total questions wrong";

// Each case plays one whole round through taps on the screen. The test opens the screen and starts
// the graded round before it calls Play, because Play reads the round's start time from the
// manager's shared state.
class GradedRound : public MiniGameScreen, public ::testing::WithParamInterface<RoundCase> {
 protected:
  // Plays the steps; the device clock is moved on before the last one so that the round ends
  // half a second into its `seconds`-th second.
  void Play(const RoundCase& c) {
    for (std::size_t q = 0; q < c.steps.size(); ++q) {
      const Step s = c.steps[q];
      // The wrong tap comes before the clock is read below, so the time it takes is already part
      // of `played`.
      if (s == Step::WrongThenRight || s == Step::WrongThenSkip) PickWrong(1);
      const bool right = s == Step::Right || s == Step::WrongThenRight;
      if (q + 1 == c.steps.size()) {
        // Time since the round's start, taken from the same ticks as the stored start, so it
        // covers the waits and taps of all earlier questions.
        const double played =
            static_cast<double>(
                engine().Now().utcTicks -
                MiniGame_Manager::SharedOf(engine()).TotalActivityTime_Start.utcTicks) /
            eng::kTicksPerSecond;
        // A right last pick ends the round 3 s later, a skip at once, so those 3 s are taken off
        // the jump. With 45 s wanted and 37 s played, a right pick needs 45.5 - 37 - 3 = 5.5 s.
        // The half second keeps a few frames more or less from changing the whole second.
        const double ahead = c.seconds + 0.5 - played - (right ? 3.0 : 0.0);
        // A clock jump can't shorten a round. Nine right picks alone wait 36 s, so a case that has
        // them needs `seconds` well above that. A failure here leaves only Play; the game-over
        // check in the test then stops the case.
        ASSERT_GE(ahead, 0) << "the round already took " << played << " s";
        AdvanceClock(ahead);
      }
      if (right) {
        PickRight();
        Wait(4.0 + kFrame);  // the next answers are back in view
      } else {
        Skip();
      }
    }
    // One more frame after the last step, so that a round closed by a skip has settled before the
    // test looks at it.
    Wait(kFrame);
  }
};

TEST_P(GradedRound, EndsWithMarksGradeLabelsAndReportsInOrder) {
  const RoundCase& c = GetParam();
  Open();
  StartGraded();
  // Taken after the switch to the graded round, so events sent before this moment stay out of the
  // compared list.
  const double from = now();
  Play(c);
  ASSERT_TRUE(game().gameOver());
  EXPECT_EQ(game().marks(), c.marks);
  EXPECT_EQ(game().TotalActivityTime, c.seconds);
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TotalUserMarks"), c.percent);
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/DisplayQuestionAnswered"), c.answered);
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TotalWrong"), c.wrong);
  EXPECT_EQ(TextAt("Canvas/GameOverPanel/TimeTaken"), std::to_string(c.seconds) + " seconds");
  EXPECT_EQ(Events(from), c.events);
  // The stamp shows the one grade that was reported.
  std::string grade;
  // Only the entry that begins with "Grading|" matches, and its eight-character prefix is cut off:
  // "Grading|A+" leaves "A+".
  for (const auto& e : c.events)
    if (e.rfind("Grading|", 0) == 0) grade = e.substr(8);
  // Counting the active stamps keeps the loop from passing with none shown, or with two that carry
  // the same text.
  int shown = 0;
  for (const auto& g : game().Grades) {
    if (!g->activeSelf()) continue;
    ++shown;
    EXPECT_EQ(g->GetComponent<eng::Text>()->text, grade);
  }
  EXPECT_EQ(shown, 1);
}

// The cases vary one thing at a time: time with ten right picks, then skips, then wrong picks.
// Between them they reach every time report and the grades A+ to D, with 102 still an A+ and 100
// an A. The last argument turns each case's name into the test's name, so names must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Marks, GradedRound,
    ::testing::Values(RoundCase{"TenRightInFortyFive",
                                Repeat({{Step::Right, 10}}),
                                45,
                                110,
                                "100%",
                                "10 / 10",
                                "0 / 10",
                                {kGreat, "Grading|A+", kAll}},
                      RoundCase{"TenRightInTwoMinutes",
                                Repeat({{Step::Right, 10}}),
                                120,
                                100,
                                "90%",
                                "10 / 10",
                                "0 / 10",
                                {kSlow, "Grading|A", kAll}},
                      RoundCase{"TenRightInSeventyFive",
                                Repeat({{Step::Right, 10}}),
                                75,
                                105,
                                "95%",
                                "10 / 10",
                                "0 / 10",
                                {kModerate, "Grading|A+", kAll}},
                      RoundCase{"NinetyNineSecondsStillModerate",
                                Repeat({{Step::Right, 10}}),
                                99,
                                105,
                                "95%",
                                "10 / 10",
                                "0 / 10",
                                {kModerate, "Grading|A+", kAll}},
                      RoundCase{"NineRightOneSkip",
                                Repeat({{Step::Right, 9}, {Step::Skip, 1}}),
                                50,
                                102,
                                "92%",
                                "9 / 10",
                                "0 / 10",
                                {kGreat, "Grading|A+"}},
                      RoundCase{
                          "EightRightTwoSkipsTwoWrong",
                          Repeat({{Step::WrongThenRight, 2}, {Step::Right, 6}, {Step::Skip, 2}}),
                          45,
                          84,
                          "76%",
                          "8 / 10",
                          "2 / 10",
                          {kGreat, "Grading|B"}},
                      RoundCase{"FiveRightFiveSkips",
                                Repeat({{Step::Right, 5}, {Step::Skip, 5}}),
                                40,
                                60,
                                "54%",
                                "5 / 10",
                                "0 / 10",
                                {kGreat, kSkips, "Grading|C"}},
                      RoundCase{"FourRightSixSkips",
                                Repeat({{Step::Right, 4}, {Step::Skip, 6}}),
                                40,
                                50,
                                "45%",
                                "4 / 10",
                                "0 / 10",
                                {kGreat, kSkips, "Grading|D"}},
                      RoundCase{"AllSkippedQuickly",
                                Repeat({{Step::Skip, 10}}),
                                3,
                                0,
                                "0%",
                                "0 / 10",
                                "0 / 10",
                                {kGreat, kSkips, "Grading|D"}},
                      RoundCase{"FiveWrongFirstThenRight",
                                Repeat({{Step::WrongThenRight, 5}, {Step::Right, 5}}),
                                45,
                                85,
                                "77%",
                                "10 / 10",
                                "5 / 10",
                                {kGreat, "Grading|B", kAll, kWrongs}},
                      // Every question left by a skip after a wrong pick counts as wrong.
                      RoundCase{"WrongThenSkipEveryTimeGoesNegative",
                                Repeat({{Step::WrongThenSkip, 10}}),
                                5,
                                -50,
                                "-45%",
                                "0 / 10",
                                "10 / 10",
                                {kGreat, kSkips, "Grading|D", kWrongs}}),
    [](const auto& p) { return std::string(p.param.name); });

// The timing tests here count from the moment the round ends, which FinishRound returns. Sounds,
// slides and confetti are then checked at fixed offsets from it.
class GameOverPanel : public MiniGameScreen {
 protected:
  // A graded round of nine skips and a last right pick; returns when the panel opens.
  double FinishRound() {
    // Needs an opened screen in practice mode. It returns a value, so its own checks are EXPECTs;
    // the fatal ASSERT macros work only in functions that return void.
    StartGraded();
    for (int q = 0; q < 9; ++q) Skip();
    PickRight();
    const double picked = now();
    // Stops one frame short of 3 s after the pick to show that the panel doesn't open early, then
    // steps frame by frame to find the exact opening time.
    RunUntil(picked + 3.0 - kFrame);
    EXPECT_FALSE(game().gameOver());
    return FrameUntil([&] { return game().gameOver(); });
  }
  int Confetti() {
    int n = 0;
    eng::GameObject& layer = Object("Canvas/ConfettiLayer");
    // A burst marked for destruction can still be in the child list, so it is left out of the
    // count along with inactive ones.
    for (std::size_t i = 0; i < layer.childCount(); ++i)
      if (layer.child(i)->activeSelf() && !layer.child(i)->destroyPending()) ++n;
    return n;
  }
};

// Follows the entrance along one timeline: the panel slides in by 0.5 s, the backdrop has darkened
// by 0.75 s, stamp and frame reach their size by 1 s, and the mascot arrives by 2.3 s. Most checks
// run one frame past the nominal end, so that a movement due then has made its last step.
TEST_F(GameOverPanel, OpensWithStampMascotBackdropCongratulationAndConfetti) {
  Open();
  const double at = FinishRound();
  eng::GameObject& panel = Object("Canvas/GameOverPanel");
  eng::GameObject& stamp = Object("Canvas/GameOverPanel/Grading");
  eng::GameObject& dim = Object("Canvas/GameOverBackground");
  eng::GameObject& frame = *dim.child(0);
  eng::GameObject& tiko = *game().Tiko_GO;
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(dim.activeSelf());
  EXPECT_TRUE(stamp.activeSelf());
  EXPECT_EQ(Plays("Sfx/CongratsEnglish", at).size(), 1u);
  EXPECT_EQ(Confetti(), 1);
  // The stamp starts larger than it ends. It shrinks from 0.4 to 0.11, and its sound plays once on
  // the way.
  EXPECT_NEAR(stamp.localScale.x, 0.4f, 1e-4);

  // Halfway through the slide the panel must be between its start at the right, 750, and its rest
  // at 0, which rules out a jump.
  RunUntil(at + 0.25);
  EXPECT_GT(panel.localPosition.x, 0);
  EXPECT_LT(panel.localPosition.x, 750);
  RunUntil(at + 0.4 + kFrame);
  EXPECT_EQ(Plays("Sfx/Stamp", at).size(), 1u);
  RunUntil(at + 0.5 + kFrame);
  EXPECT_EQ(panel.localPosition.x, 0);
  RunUntil(at + 0.75 + kFrame);
  EXPECT_NEAR(dim.GetComponent<eng::Image>()->tint().a, 0.7f, 1e-3);
  RunUntil(at + 1.0 + kFrame);
  EXPECT_NEAR(stamp.localScale.x, 0.11f, 1e-4);
  EXPECT_NEAR(stamp.localRotation, 11, 1e-3);
  EXPECT_NEAR(frame.localScale.x, 0.5f, 1e-4);
  EXPECT_EQ(tiko.localPosition.x, 0);
  RunUntil(at + 2.3 + kFrame);
  EXPECT_NEAR(tiko.localPosition.x, 165, 1e-3);

  // A burst every 5 s, each gone after 10 s.
  RunUntil(at + 5 + kFrame);
  EXPECT_EQ(Confetti(), 2);
  // By now the third burst has joined and the first has run out its 10 s, so the count is 2 again
  // instead of 3.
  RunUntil(at + 10 + 2 * kFrame);
  EXPECT_EQ(Confetti(), 2);
}

// The language is set before the scene loads, and it picks both the sound and the title. Checking
// that the English ones are absent rules out both being used at once.
TEST_F(GameOverPanel, CongratulatesInMalayWhenTheScreenIsInMalay) {
  Open({.english = false});
  const double at = FinishRound();
  EXPECT_EQ(Plays("Sfx/CongratsMalay", at).size(), 1u);
  EXPECT_TRUE(Plays("Sfx/CongratsEnglish", at).empty());
  EXPECT_TRUE(Object("Canvas/GameOverPanel/TitleMalay").activeSelf());
  EXPECT_FALSE(Object("Canvas/GameOverPanel/TitleEnglish").activeSelf());
}

// One way to leave the panel: the button, the side the panel slides out to, the event reported,
// and whether the round that follows is graded.
struct CloseCase {
  const char* button;
  float exitX;
  const char* event;
  bool graded;
};

// Each pass opens its own session, so the second button is tried on a fresh panel and not on what
// the first one left behind.
TEST_F(GameOverPanel, TryAgainLeavesRightEndlessLeftThenThePanelIsPutAway) {
  for (const CloseCase& c : {CloseCase{"RetryBtn", 750, "Try Again", true},
                             CloseCase{"EndlessBtn", -750, "Endless", false}}) {
    SCOPED_TRACE(c.button);
    Open();
    const double at = FinishRound();
    RunUntil(at + 1.5);
    const double tapped = now();
    Tap(std::string("Canvas/GameOverPanel/") + c.button);
    // The game-over state ends with the tap itself, while the panel is still on screen and only
    // starts to slide.
    EXPECT_FALSE(game().gameOver());
    EXPECT_EQ(Events(tapped), (std::vector<std::string>{c.event}));
    eng::GameObject& panel = Object("Canvas/GameOverPanel");
    Wait(0.5 + kFrame);
    EXPECT_NEAR(panel.localPosition.x, c.exitX, 1e-3);
    EXPECT_NEAR(Object("Canvas/OptionsPanel").localPosition.y, 0, 1e-3);
    EXPECT_EQ(MiniGame_Manager::SharedOf(engine()).isPerformance, c.graded);
    EXPECT_EQ(Object("Canvas/Statusbar/Skip").activeSelf(), c.graded);
    EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionNumber"), c.graded ? "1 / 10" : "1");
    // Panel, backdrop and stamp are switched off only after the slide out, so this check comes a
    // full second after the tap.
    Wait(0.5);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(Object("Canvas/GameOverBackground").activeSelf());
    EXPECT_FALSE(Object("Canvas/GameOverPanel/Grading").activeSelf());
    // The next repeated call ends the confetti without a burst.
    const int before = Confetti();
    // Bursts that went on would show two here, those of 10 s and 15 s, against the one counted
    // before. Fewer is fine, since the first burst ends at 10 s. At 25 s even one from 15 s would
    // be gone.
    RunUntil(at + 15 + kFrame);
    EXPECT_LE(Confetti(), before);
    RunUntil(at + 25);
    EXPECT_EQ(Confetti(), 0);
    // Ends this pass's session before the next Open. The framework calls TearDown once more after
    // the test, so it has to stand a second call.
    TearDown();
  }
}

// The second button is tapped 0.1 s into the slide, while the panel is still leaving. The exit at
// 750, the graded mode and the single event all show that the first choice held.
TEST_F(GameOverPanel, TakesOneChoice) {
  Open();
  const double at = FinishRound();
  RunUntil(at + 1.5);
  const double tapped = now();
  Tap("Canvas/GameOverPanel/RetryBtn");
  Wait(0.1);
  Tap("Canvas/GameOverPanel/EndlessBtn");
  EXPECT_EQ(Events(tapped), (std::vector<std::string>{"Try Again"}));
  Wait(0.5 + kFrame);
  EXPECT_NEAR(Object("Canvas/GameOverPanel").localPosition.x, 750, 1e-3);
  EXPECT_TRUE(MiniGame_Manager::SharedOf(engine()).isPerformance);
  EXPECT_TRUE(Object("Canvas/Statusbar/Skip").activeSelf());
  // A pick on the closed panel's place does nothing either.
  game().TryAgain();
  game().PlayEndless();
  EXPECT_EQ(Events(tapped), (std::vector<std::string>{"Try Again"}));
  EXPECT_TRUE(MiniGame_Manager::SharedOf(engine()).isPerformance);
}

// Closed before its mascot and frame had finished coming in, the panel still opens in full
// the next time.
TEST_F(GameOverPanel, ClosedEarlyItsPiecesAreBackAtRestForTheNextGameOver) {
  Open();
  const double at = FinishRound();
  eng::GameObject& frame = *Object("Canvas/GameOverBackground").child(0);
  eng::GameObject& tiko = *game().Tiko_GO;
  // Half a second in, the frame is still growing and the mascot hasn't set off, so closing now
  // catches one movement midway and one before it starts.
  RunUntil(at + 0.5 + kFrame);
  Tap("Canvas/GameOverPanel/RetryBtn");
  // Longer than the 2.3 s the whole entrance takes, so a movement left over from the closed panel
  // would show in the positions below.
  Wait(3.0);
  EXPECT_EQ(tiko.localPosition.x, 0);
  EXPECT_EQ(frame.localScale.x, 0);
  EXPECT_EQ(frame.localScale.y, 0);
  EXPECT_FALSE(engine().tweens().IsTweening(tiko));
  EXPECT_FALSE(engine().tweens().IsTweening(frame));

  // The next graded round, played to its end.
  for (int q = 0; q < 9; ++q) Skip();
  PickRight();
  const double next = FrameUntil([&] { return game().gameOver(); });
  RunUntil(next + 0.5);
  // Growing again from 0 the frame is partway at this point. Had it kept its old size or an old
  // movement, it could already be at 0.5.
  EXPECT_GT(frame.localScale.x, 0.2f);
  EXPECT_LT(frame.localScale.x, 0.5f);
  RunUntil(next + 1.3);
  // The mascot waits until 1.3 s and then takes a second to reach 165, so it is at 0 here and
  // between 30 and 165 at 1.6 s.
  EXPECT_EQ(tiko.localPosition.x, 0);
  RunUntil(next + 1.6);
  EXPECT_GT(tiko.localPosition.x, 30);
  EXPECT_LT(tiko.localPosition.x, 165);
  RunUntil(next + 2.3 + kFrame);
  EXPECT_NEAR(tiko.localPosition.x, 165, 1e-3);
  EXPECT_NEAR(frame.localScale.x, 0.5f, 1e-4);
}

}  // namespace
