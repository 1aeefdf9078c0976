#include "app/learning_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using Answer = LearningRecord::Answer;

// Noon on the given day of December 2026, at a UTC offset in hours.
eng::LocalDateTime Dec(int day, int hour = 12, int offsetHours = 8) {
  return eng::LocalDateTime::fromCivil(2026, 12, day, hour, 0, 0, 0, offsetHours * 60);
}

std::int64_t DayOf(int day) {
  return LearningRecord::CalendarDay(Dec(day));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LearningRecord, ARightFirstPickClimbsOneBoxAndAWrongPickSendsBackToTheFirst) {
  testsupport::TempDir dir;
  LearningRecord r(dir.file("learning.txt"));
  r.Answered(0, Answer::kRightFirst, Dec(1));
  EXPECT_EQ(r.Get(0).box, 2);
  EXPECT_EQ(r.Get(0).dueDay, DayOf(3));
  r.Answered(0, Answer::kRightFirst, Dec(3));
  EXPECT_EQ(r.Get(0).box, 3);
  EXPECT_EQ(r.Get(0).dueDay, DayOf(7));
  r.Answered(0, Answer::kWrong, Dec(7));
  EXPECT_EQ(r.Get(0).box, 1);
  EXPECT_EQ(r.Get(0).dueDay, DayOf(8));
  EXPECT_EQ(r.Get(0).right, 2);
  EXPECT_EQ(r.Get(0).wrong, 1);
}

TEST(LearningRecord, TheIntervalsGrowOneTwoFourEightSixteenDaysAndStopAtTheTopBox) {
  EXPECT_EQ(
      std::vector<std::int64_t>({LearningRecord::IntervalDays(1), LearningRecord::IntervalDays(2),
                                 LearningRecord::IntervalDays(3), LearningRecord::IntervalDays(4),
                                 LearningRecord::IntervalDays(5)}),
      std::vector<std::int64_t>({1, 2, 4, 8, 16}));
  testsupport::TempDir dir;
  LearningRecord r(dir.file("learning.txt"));
  for (int i = 0; i < 8; ++i) r.Answered(4, Answer::kRightFirst, Dec(1));
  EXPECT_EQ(r.Get(4).box, LearningRecord::kTopBox);
  EXPECT_EQ(r.Get(4).dueDay, DayOf(17));
}

TEST(LearningRecord, ASkipChangesNoBoxButPutsANewNameIntoTheSchedule) {
  testsupport::TempDir dir;
  LearningRecord r(dir.file("learning.txt"));
  r.Answered(1, Answer::kRightFirst, Dec(1));
  r.Answered(1, Answer::kSkipped, Dec(1));
  EXPECT_EQ(r.Get(1).box, 2);
  EXPECT_EQ(r.Get(1).skipped, 1);
  r.Answered(2, Answer::kSkipped, Dec(1));
  EXPECT_EQ(r.Get(2).box, 1);
  EXPECT_EQ(r.Get(2).dueDay, DayOf(1));
}

TEST(LearningRecord, ReviewAsksTheDueNamesMostOverdueFirstThenTheUnseenThenTheWeakest) {
  testsupport::TempDir dir;
  LearningRecord r(dir.file("learning.txt"));
  // Day 1: names 10 and 20 right (due day 3), name 30 wrong (due day 2).
  r.Answered(9, Answer::kRightFirst, Dec(1));
  r.Answered(19, Answer::kRightFirst, Dec(1));
  r.Answered(29, Answer::kWrong, Dec(1));
  // Day 2: name 40 right (due day 4).
  r.Answered(39, Answer::kRightFirst, Dec(2));
  // On day 2 only 30 is due; the weakest come after all 95 unseen, the soonest due first.
  const std::vector<int> all = r.ReviewOrder(Dec(2), 99);
  ASSERT_EQ(all.size(), 99u);
  EXPECT_EQ(all.front(), 29);
  EXPECT_EQ(all[1], 0);
  EXPECT_EQ(std::vector<int>(all.end() - 3, all.end()), (std::vector<int>{9, 19, 39}));
  // Day 4: 30 is two days over, 10 and 20 one, 40 due today; then the names never asked.
  EXPECT_EQ(r.ReviewOrder(Dec(4), 10), (std::vector<int>{29, 9, 19, 39, 0, 1, 2, 3, 4, 5}));
}

TEST(LearningRecord, ComesBackWholeFromItsFileInTheNextLaunch) {
  testsupport::TempDir dir;
  {
    LearningRecord r(dir.file("learning.txt"));
    r.Answered(98, Answer::kRightFirst, Dec(1));
    r.Answered(98, Answer::kWrong, Dec(2));
    r.Heard(0, Dec(2));
    r.Heard(0, Dec(3));
  }
  LearningRecord again(dir.file("learning.txt"));
  EXPECT_EQ(again.Get(98), (LearningRecord::Name{1, DayOf(3), 1, 1, 0, 0}));
  EXPECT_EQ(again.Get(0), (LearningRecord::Name{0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(again.Observed().size(), 2u);
  EXPECT_EQ(again.Summarise(Dec(3)).daysPractised, 3);
}

// The clock of each case: the day (December 2026), the hour and the UTC offset of two moments;
// a name answered right at the first takes box 2; what matters is when it is due again.
struct ClockCase {
  const char* what;
  int day1, hour1, offset1;
  int day2, hour2, offset2;
  bool dueAtSecond;     // still due (asked again) at the second moment
  int dueOnDayOfFirst;  // days after the first moment's day when it is due, as seen then
};

class LearningClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(LearningClock, NeitherDueTwiceNorNever) {
  const ClockCase& c = GetParam();
  testsupport::TempDir dir;
  LearningRecord r(dir.file("learning.txt"));
  const eng::LocalDateTime first = Dec(c.day1, c.hour1, c.offset1);
  const eng::LocalDateTime second = Dec(c.day2, c.hour2, c.offset2);
  r.Answered(7, Answer::kRightFirst, first);
  const std::int64_t today = r.Today(second);
  EXPECT_EQ(r.Get(7).dueDay <= today, c.dueAtSecond) << c.what;
  EXPECT_EQ(r.Get(7).dueDay - today, c.dueOnDayOfFirst) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LearningClock,
    ::testing::Values(
        ClockCase{"the same day later", 10, 9, 8, 10, 20, 8, false, 2},
        ClockCase{"a zone change to the west that goes back over midnight", 10, 1, 8, 9, 18, -5,
                  false, 2},
        ClockCase{"a zone change to the east that goes on over midnight", 10, 20, -5, 11, 13, 8,
                  false, 1},
        ClockCase{"the clock set back an hour over midnight", 10, 0, 8, 9, 23, 8, false, 2},
        ClockCase{"the clock set back two days", 10, 12, 8, 8, 12, 8, false, 2},
        // Set ahead before (to day 20) and put right: due two days after today, not day 22.
        ClockCase{"a clock that was far ahead, put right", 20, 12, 8, 10, 12, 8, false, 2},
        ClockCase{"two days later", 10, 12, 8, 12, 12, 8, true, 0},
        ClockCase{"a week later", 10, 12, 8, 17, 12, 8, true, -5}));

TEST(LearningRecord, AClockPutRightAfterRunningAheadKeepsEveryNamesDistanceToItsDueDay) {
  testsupport::TempDir dir;
  LearningRecord r(dir.file("learning.txt"));
  r.Answered(0, Answer::kRightFirst, Dec(20));  // box 2: due on the 22nd
  r.Answered(1, Answer::kWrong, Dec(20));       // box 1: due on the 21st
  EXPECT_TRUE(r.ReviewOrder(Dec(10), 2) == (std::vector<int>{2, 3}));
  EXPECT_EQ(r.Get(0).dueDay, DayOf(12));
  EXPECT_EQ(r.Get(1).dueDay, DayOf(11));
  // The next day name 2 is due, and only it.
  EXPECT_EQ(r.ReviewOrder(Dec(11), 1), std::vector<int>{1});
}

TEST(LearningRecord, TheGrownUpsSummaryCountsKnownHeardDueDaysAndTheMostMissed) {
  testsupport::TempDir dir;
  LearningRecord r(dir.file("learning.txt"));
  // Name 1 climbs to box 4 (known) over days 1, 3, 7.
  r.Answered(0, Answer::kRightFirst, Dec(1));
  r.Answered(0, Answer::kRightFirst, Dec(3));
  r.Answered(0, Answer::kRightFirst, Dec(7));
  for (int i = 0; i < 3; ++i) r.Answered(10, Answer::kWrong, Dec(7));
  for (int n = 20; n < 26; ++n) r.Answered(n, Answer::kWrong, Dec(7));
  r.Heard(50, Dec(7));
  r.Heard(51, Dec(7));
  const LearningRecord::Summary s = r.Summarise(Dec(8));
  EXPECT_EQ(s.known, 1);
  EXPECT_EQ(s.heard, 2);
  EXPECT_EQ(s.dueToday, 7);  // the wrong ones, due the next day
  EXPECT_EQ(s.daysPractised, 3);
  EXPECT_EQ(s.mostMissed, (std::vector<int>{10, 20, 21, 22, 23}));
  // Four weeks on, the early days have gone out of the window.
  EXPECT_EQ(r.Summarise(Dec(31)).daysPractised, 1);
}

TEST(LearningRecord, StartingOverForgetsEverythingAlsoInTheFile) {
  testsupport::TempDir dir;
  {
    LearningRecord r(dir.file("learning.txt"));
    r.Answered(3, Answer::kWrong, Dec(1));
    r.Heard(4, Dec(1));
    r.StartOver();
    EXPECT_TRUE(r.Observed().empty());
    EXPECT_EQ(r.Summarise(Dec(1)).daysPractised, 0);
  }
  LearningRecord again(dir.file("learning.txt"));
  EXPECT_TRUE(again.Observed().empty());
  EXPECT_EQ(again.ReviewOrder(Dec(2), 3), (std::vector<int>{0, 1, 2}));
}

TEST(LearningRecord, AnEntryThatDoesNotReadIsLeftOutAndNamedTheOthersKept) {
  testsupport::TempDir dir;
  std::ofstream(dir.file("learning.txt")) << "vorn-prefs 1\n"
                                          << "s\tname.01\t2 2026-12-03 1 0 0 0\n"
                                          << "s\tname.02\t9 2026-12-03 1 0 0 0\n"
                                          << "s\tname.03\t1 2026-02-30 0 1 0 0\n"
                                          << "s\tname.04\t0 - 0 0 0 3\n";
  std::vector<std::string> logged;
  LearningRecord r(dir.file("learning.txt"),
                   [&](const std::string& line) { logged.push_back(line); });
  EXPECT_EQ(r.Get(0).box, 2);
  EXPECT_EQ(r.Get(3).heard, 3);
  EXPECT_EQ(r.Observed().size(), 2u);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("name.02, name.03"), std::string::npos) << logged[0];
}

TEST(LearningRecord, ADamagedFileIsSetAsideAndTheRecordStartsAfresh) {
  testsupport::TempDir dir;
  std::ofstream(dir.file("learning.txt")) << "not a learning record\n";
  std::vector<std::string> logged;
  LearningRecord r(dir.file("learning.txt"),
                   [&](const std::string& line) { logged.push_back(line); });
  EXPECT_TRUE(r.Observed().empty());
  EXPECT_EQ(ReadAll(dir.file("learning.txt.damaged-1")), "not a learning record\n");
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged[0].find("moved aside"), std::string::npos);
  r.Answered(0, Answer::kRightFirst, Dec(1));
  EXPECT_TRUE(std::filesystem::exists(dir.file("learning.txt")));
}

TEST(LearningRecord, DayTextsAreCalendarDatesAndOnlyRealOnesRead) {
  EXPECT_EQ(LearningRecord::DayText(DayOf(24)), "2026-12-24");
  EXPECT_EQ(LearningRecord::ParseDayText("2026-12-24"), DayOf(24));
  for (const char* bad :
       {"2026-02-29", "2026-13-01", "2026-1-01", "", "2026-12-24T00", "abcd-ef-gh"})
    EXPECT_FALSE(LearningRecord::ParseDayText(bad).has_value()) << bad;
  // The calendar day follows the device's zone: 23:30 at +08:00 is still the 24th there.
  EXPECT_EQ(LearningRecord::CalendarDay(Dec(24, 23, 8)), DayOf(24));
}

}  // namespace
