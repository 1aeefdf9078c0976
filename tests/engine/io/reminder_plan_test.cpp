/*
 * Checks how a reminder plan's tab-separated text is read into rows and how rows are written back
 * as text. A wrong header fails the whole read, while a bad row is dropped with its line number
 * and a reason, and the good rows still count. A table of single rows pins down the limits on id,
 * due time and message; later tests cover order, duplicates and a round trip through
 * SerializeReminderPlan. The last test works on real paths, where size and file type matter as
 * well as content.
 */
#include "engine/io/reminder_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace eng {
namespace {

// The reader wants this line byte for byte, final newline included: below, a copy without the
// newline and one with a capital ID are both refused.
const std::string kHeader = "id\tdue_unix_ms\tdue_utc\ttitle\tmessage\n";

// The due_utc column is a bare dash, and such rows are still kept, so that column need not agree
// with due_unix_ms.
std::string Row(const std::string& id, const std::string& due, const std::string& message = "m") {
  return id + "\t" + due + "\t-\tt\t" + message + "\n";
}

struct RowCase {
  const char* name;
  std::string row;
  const char* dropped;  // nullptr: kept
};

class PlanRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(PlanRow, IsKeptOnlyAsTheAppWritesIt) {
  const auto read = ReadReminderPlan(kHeader + GetParam().row);
  ASSERT_TRUE(read) << read.error();
  if (!GetParam().dropped) {
    EXPECT_EQ(read->reminders.size(), 1u);
    // The streamed text is evaluated only when the expectation fails, so index 0 is not touched
    // while the list is empty.
    EXPECT_TRUE(read->droppedLines.empty()) << read->droppedLines[0];
    return;
  }
  EXPECT_TRUE(read->reminders.empty());
  ASSERT_EQ(read->droppedLines.size(), 1u);
  EXPECT_EQ(read->droppedLines[0], std::string("line 2: ") + GetParam().dropped);
}

// The pairs sit on either side of a limit. 9223372036854775807 still fits an int64, so it parses
// and fails on its range; one more does not parse at all. In the same way +1 is a bad id, but -1
// is a number outside the series. 7258118400000 is the first millisecond of 2200 and is dropped,
// while one second earlier is kept. A message of 512 bytes passes and 513 does not. The byte e9
// starts a UTF-8 sequence that never finishes, and c0 af is an overlong slash.
INSTANTIATE_TEST_SUITE_P(
    ReminderPlan, PlanRow,
    ::testing::Values(
        RowCase{"Plain", Row("30", "1800000000000"), nullptr},
        RowCase{"Utf8", Row("3", "1800000000000", "Anda sudah mengenal kesemua nama-nama Allah?"),
                nullptr},
        RowCase{"TrailingLetters", Row("12abc", "1800000000000"), "bad id"},
        RowCase{"SignedId", Row("+1", "1800000000000"), "bad id"},
        RowCase{"EmptyId", Row("", "1800000000000"), "bad id"},
        RowCase{"IdOutsideTheSeries", Row("31", "1800000000000"), "id 31 is not one the app plans"},
        RowCase{"NegativeId", Row("-1", "1800000000000"), "id -1 is not one the app plans"},
        RowCase{"DueWithLetters", Row("1", "18e11"), "bad due time"},
        RowCase{"DueBeyondInt64", Row("1", "9223372036854775808"), "bad due time"},
        RowCase{"DueAtInt64Max", Row("1", "9223372036854775807"),
                "due time 9223372036854775807 is outside 1970 to 2199"},
        RowCase{"DueIn2200", Row("1", "7258118400000"),
                "due time 7258118400000 is outside 1970 to 2199"},
        RowCase{"LastSecondOf2199", Row("1", "7258118399000"), nullptr},
        RowCase{"DueBefore1970", Row("1", "-1"), "due time -1 is outside 1970 to 2199"},
        RowCase{"MessageNotUtf8", Row("1", "1800000000000", "caf\xe9"), "message is not UTF-8"},
        RowCase{"MessageOverlongUtf8", Row("1", "1800000000000", "\xc0\xaf"),
                "message is not UTF-8"},
        RowCase{"MessageTooLong", Row("1", "1800000000000", std::string(513, 'x')),
                "message longer than 512 bytes"},
        RowCase{"MessageAtTheLimit", Row("1", "1800000000000", std::string(512, 'x')), nullptr},
        RowCase{"RawCarriageReturn", Row("1", "1800000000000", "m\r"), "raw carriage return"},
        RowCase{"MissingField", "1\t1800000000000\t-\tt\n", "missing fields"},
        RowCase{"ExtraField", "1\t1800000000000\t-\tt\tm\tx\n", "too many fields"},
        RowCase{"CutShort", "1\t1800000000000\t-\tt\tm", "cut short (no line end)"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReminderPlan, WithoutItsHeaderTheFileIsNotReadAtAll) {
  const std::string cases[] = {Row("0", "1800000000000") + Row("1", "1800000000000"), "",
                               "id\tdue_unix_ms\tdue_utc\ttitle\tmessage",
                               "ID\tdue_unix_ms\tdue_utc\ttitle\tmessage\n"};
  for (const std::string& content : cases) {
    const auto read = ReadReminderPlan(content);
    ASSERT_FALSE(read) << content;
    EXPECT_EQ(read.error(), "line 1: not the reminder plan's header");
  }
}

// Whatever else the file holds, the plan is the 31 ids once each, the first row of each kept.
TEST(ReminderPlan, HoldsEachIdOfTheSeriesOnceInIdOrder) {
  std::string content = kHeader;
  // Ids run from 40 down to 0 three times, giving wrong order, repeats and ids above 30 at once.
  // Each copy is due one millisecond later, which tells the first row of an id from its repeats.
  for (int copy = 0; copy < 3; ++copy)
    for (int id = 40; id >= 0; --id)
      content += Row(std::to_string(id), std::to_string(1'800'000'000'000 + copy));
  const auto read = ReadReminderPlan(content);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->reminders.size(), 31u);
  for (int id = 0; id < 31; ++id) {
    EXPECT_EQ(read->reminders[id].id, id);
    EXPECT_EQ(read->reminders[id].dueUnixMs, 1'800'000'000'000);
  }
  // Three copies of 41 ids are 123 rows; 31 are kept, so the other 92 must each be reported.
  EXPECT_EQ(read->droppedLines.size(), 3u * 41 - 31);
}

TEST(ReminderPlan, WhatIsWrittenReadsBackUnchanged) {
  // Double quotes must survive as plain text, and the second row holds both the highest id and the
  // latest due time, so those limits are inclusive.
  const std::vector<PlannedReminder> plan{
      {0, 1'800'010'800'000, "99 Names of Allah", "Follow us \"Vellumo Toylume\" on Facebook"},
      {30, kLatestDueUnixMs, "99 Names of Allah", "Sudah cuba permainan mini kami? Jom cuba"}};
  const auto read = ReadReminderPlan(SerializeReminderPlan(plan));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->reminders, plan);
  EXPECT_TRUE(read->droppedLines.empty());
}

// The file as the platforms find it: missing is an empty plan, anything else they cannot use
// is a failure naming the file, and a good file reads as its content does.
TEST(ReminderPlanFile, ReadsTheFileOrSaysWhyNot) {
  testsupport::TempDir dir;
  const std::string file = dir.file("reminders.tsv");
  // The temporary stream closes at the end of the statement, so the next read sees the whole text.
  // Binary mode keeps line ends as given, since a carriage return would get a row dropped.
  const auto write = [&](const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  };

  auto missing = ReadReminderPlanFile(file);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->reminders.empty());

  const std::vector<PlannedReminder> plan{{3, 1'800'000'000'000, "99 Names of Allah", "Jom"}};
  write(SerializeReminderPlan(plan) + "99\t1\t-\tt\tm\n");
  auto good = ReadReminderPlanFile(file);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->reminders, plan);
  EXPECT_EQ(good->droppedLines.size(), 1u);

  const std::string plan_name = "Reminder plan " + file;
  write("not a plan\n");
  EXPECT_EQ(ReadReminderPlanFile(file).error(),
            plan_name + " is damaged (line 1: not the reminder plan's header)");
  // This content has no header either, so expecting the size message means size is judged before
  // content.
  write(std::string(kMaxPlanBytes + 1, 'x'));
  EXPECT_EQ(ReadReminderPlanFile(file).error(), plan_name + " is larger than 65536 bytes");
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_EQ(ReadReminderPlanFile(file).error(), plan_name + " is not a regular file");
}

}  // namespace
}  // namespace eng
