// Which names are asked, in which order, and how each question's three options are laid out.
#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <set>

#include "minigame_screen.h"

namespace {

// Copies the first `n` names of the list, which must hold at least that many. The copy also lets a
// test compare the list before and after a new draw.
std::vector<int> Prefix(const MiniGame_Manager& m, int n) {
  return {m.Questions.begin(), m.Questions.begin() + n};
}

// Passes only if `v` holds each number from 0 to n - 1 exactly once, so a repeat, a gap, a wrong
// length or a value out of range all fail. It takes a copy, so sorting leaves the caller's order
// alone.
void ExpectPermutation(std::vector<int> v, int n) {
  std::sort(v.begin(), v.end());
  std::vector<int> all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(v, all);
}

class QuestionList : public MiniGameScreen {};

// The expected pool is ten times the difficulty less one: 5 gives 49 names, 0 to 48. The tweak
// sets it before the manager's creation step, and the checks come before the first frame, because
// the opening switch then replaces the list.
TEST_F(QuestionList, DifficultySizesTheFirstListOnly) {
  for (const auto& [difficulty, pool] : std::map<int, int>{{10, 99}, {5, 49}, {1, 9}}) {
    SCOPED_TRACE(difficulty);
    Load({.tweak = [d = difficulty](MiniGame_Manager& m) { m.Difficulty = d; }});
    EXPECT_EQ(game().poolMax(), pool);
    EXPECT_EQ(game().poolMin(), 0);
    ExpectPermutation(Prefix(game(), pool), pool);
    // Every visit starts with the switch to practice mode, which draws from all 99.
    Frame();
    Wait(0.5 + kFrame);
    EXPECT_EQ(game().poolMax(), 99);
    ExpectPermutation(Prefix(game(), 99), 99);
    TearDown();
  }
}

TEST_F(QuestionList, EveryRestartHoldsEachNameOnceAndAGradedRoundAsksTenDifferentNames) {
  Open();
  ExpectPermutation(Prefix(game(), 99), 99);
  for (int round = 0; round < 3; ++round) {
    StartGraded();
    ExpectPermutation(Prefix(game(), 99), 99);
    std::set<int> asked;
    for (int q = 0; q < 10; ++q) {
      asked.insert(AskedName());
      // Only nine skips, as a tenth would end the round and open the game-over panel.
      if (q < 9) game().SkipQuestion();
    }
    EXPECT_EQ(asked.size(), 10u);
    // Back to practice, because the button that StartGraded taps is hidden during a graded round.
    game().Selection(false);
    Wait(0.5 + kFrame);
  }
}

TEST_F(QuestionList, PracticeAsksNinetyEightNamesWithoutRepeatThenDrawsAgainQuietly) {
  Open();
  ASSERT_EQ(game().TotalQuestion, 98);
  std::set<int> asked;
  for (int q = 0; q < 98; ++q) {
    EXPECT_TRUE(asked.insert(AskedName()).second) << "question " << q + 1;
    // Skips 97 times for 98 questions, so the last one is still on screen for the counter check
    // and the next skip is the one that runs off the end.
    if (q < 97) game().SkipQuestion();
  }
  // Practice has no end, so its counter shows no total that it would run past.
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionNumber"), "98");
  const std::vector<int> before = Prefix(game(), 99);
  game().SkipQuestion();  // leaves the last question: a new list, same mode
  EXPECT_EQ(game().currentQuestion(), 0);
  EXPECT_FALSE(MiniGame_Manager::SharedOf(engine()).isPerformance);
  EXPECT_FALSE(game().gameOver());
  EXPECT_NE(Prefix(game(), 99), before);
  ExpectPermutation(Prefix(game(), 99), 99);
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionNumber"), "1");
  game().SkipQuestion();
  EXPECT_EQ(TextAt("Canvas/Statusbar/QuestionNumber"), "2");
}

// The right answer is always button 0 and only the buttons' places are shuffled, which is why
// PickRight can tap a fixed button. The 600 questions run past the end of the 98-question list
// several times, so redrawn lists are covered too.
TEST_F(QuestionList, OptionsAreThreeDifferentNamesRightOneOnButtonZeroOnShuffledSlots) {
  Open();
  const std::array<eng::Vec3, 3> slots = game().OptionsPos;
  EXPECT_NE(slots[0].y, slots[1].y);
  EXPECT_NE(slots[1].y, slots[2].y);
  std::array<int, 3> rightOnSlot{};
  constexpr int kQuestions = 600;
  for (int q = 0; q < kQuestions; ++q) {
    const int n = AskedName();
    EXPECT_EQ(game().OptionAns[0], n);
    std::set<int> names(game().OptionAns.begin(), game().OptionAns.end());
    EXPECT_EQ(names.size(), 3u);
    std::set<int> placed(game().OptPlacement.begin(), game().OptPlacement.end());
    EXPECT_EQ(placed, (std::set<int>{0, 1, 2}));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(OptionOf(k).Option_ID, game().OptionAns[k]);
      EXPECT_FALSE(OptionOf(k).isClicked);
      EXPECT_EQ(MeaningOf(k), game().trans_en[game().OptionAns[k]]);
      const eng::Vec3 p = Option(k).localPosition;
      // OptPlacement gives the slot for button k: with {2, 0, 1} the right answer stands in the
      // last slot.
      const eng::Vec3 s = slots[game().OptPlacement[k]];
      EXPECT_EQ(p.x, s.x);
      EXPECT_EQ(p.y, s.y);
    }
    ++rightOnSlot[game().OptPlacement[0]];
    game().SkipQuestion();
  }
  // An even shuffle puts the right answer about 200 times in each slot, with a standard deviation
  // near 11.5. The allowed range of 141 to 259 is over five of those wide on each side, yet it
  // still catches a slot that is clearly favoured.
  for (int s = 0; s < 3; ++s) {
    EXPECT_GT(rightOnSlot[s], kQuestions / 3 - 60) << "slot " << s;
    EXPECT_LT(rightOnSlot[s], kQuestions / 3 + 60) << "slot " << s;
  }
}

TEST_F(QuestionList, TheQuestionShowsNumberCalligraphyAndTransliterationOfTheNameAsked) {
  Open();
  // Practice holds 98 questions, so the 99th check falls on a newly drawn list. Names are indexed
  // from 0 but shown from 1, hence the n + 1 below.
  for (int q = 0; q < 99; ++q) {
    const int n = AskedName();
    EXPECT_EQ(TextAt("Canvas/Cards/Number/Digits"), std::to_string(n + 1));
    EXPECT_EQ(TextAt("Canvas/Cards/Transliteration"), game().phonetics[n]);
    EXPECT_EQ(Object("Canvas/Cards/Calligraphy").GetComponent<eng::Image>()->sprite,
              game().arabText[n]);
    game().SkipQuestion();
  }
}

TEST_F(QuestionList, InMalayTheOptionsShowMalayMeaningsAndTheQuestionIsUnchanged) {
  Open({.english = false});
  const int n = AskedName();
  // Language changes only the table the meanings come from; the transliteration and the number are
  // read the same way as in English.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(MeaningOf(k), game().trans_my[game().OptionAns[k]]);
  EXPECT_EQ(TextAt("Canvas/Cards/Transliteration"), game().phonetics[n]);
  EXPECT_EQ(TextAt("Canvas/Cards/Number/Digits"), std::to_string(n + 1));
}

}  // namespace
