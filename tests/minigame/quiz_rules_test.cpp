/*
 * Checks the quiz scoring rules as plain functions: seconds to bonus marks and a label, marks to a
 * percentage, a percentage to a grade. The rows sit on both sides of the steps, and the grade is
 * taken from the computed percentage, so a change in rounding can show up as a wrong grade too.
 */
#include "minigame/quiz_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BonusCase {
  int seconds;
  int marks;
  const char* labelStart;
};

TEST(QuizRules, TimeBonusStepsAtTenSixtyAndOneHundredSeconds) {
  const BonusCase cases[] = {
      {0, 0, "1_"},  {9, 0, "1_"},  {10, 10, "1_"}, {59, 10, "1_"}, {60, 5, "2_"},
      {89, 5, "2_"}, {90, 5, "2_"}, {99, 5, "2_"},  {100, 0, "3_"}, {1000, 0, "3_"},
  };
  for (const auto& c : cases) {
    const quiz::TimeBonus b = quiz::TimeBonusFor(c.seconds);
    EXPECT_EQ(b.marks, c.marks) << c.seconds << " s";
    EXPECT_EQ(std::string(b.label).rfind(c.labelStart, 0), 0u) << c.seconds << " s: " << b.label;
  }
}

struct GradeCase {
  int marks;
  int percent;
  const char* grade;
};

TEST(QuizRules, MarksToPercentageAndGradeAtEveryBoundary) {
  // The rows fit marks * 100 / 110 cut towards zero: 102 gives 92.7 and so 92, -1 gives -0.9 and
  // so 0.
  const GradeCase cases[] = {
      {110, 100, "A+"}, {102, 92, "A+"}, {101, 91, "A+"}, {100, 90, "A"}, {95, 86, "A"},
      {94, 85, "B"},    {84, 76, "B"},   {68, 61, "B"},   {67, 60, "C"},  {60, 54, "C"},
      {51, 46, "C"},    {50, 45, "D"},   {0, 0, "D"},     {-1, 0, "D"},   {-20, -18, "D"},
  };
  for (const auto& c : cases) {
    const int p = quiz::Percentage(c.marks);
    EXPECT_EQ(p, c.percent) << c.marks << " marks";
    EXPECT_STREQ(quiz::GradeFor(p).label, c.grade) << c.marks << " marks";
  }
}

TEST(QuizRules, GradeIndexFollowsThePictureOrder) {
  const char* order[] = {"A+", "A", "B", "C", "D"};
  for (int p : {100, 88, 70, 50, 10}) {
    const quiz::Grade g = quiz::GradeFor(p);
    EXPECT_STREQ(order[g.index], g.label) << p;
  }
}

}  // namespace
