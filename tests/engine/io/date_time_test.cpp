/*
 * Checks the date type that pairs a UTC tick count with an offset in minutes, along with its
 * calendar, its text form and its day count. The tests build values from wall-clock fields, then
 * compare ticks, fields or text, often after a trip through FormatDateText and ParseDateText. Two
 * things are kept apart throughout: the instant, which a change of offset leaves alone, and the
 * wall clock, which moves with it. Parameterised suites hold the tables of texts and hours.
 */
#include "engine/io/date_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace eng {
namespace {

// Ticks in an hour, for stating expected differences without calling the code under test.
constexpr std::int64_t kHour = 60 * kTicksPerMinute;

TEST(LocalDateTime, ZeroIsFirstTickOfYearOne) {
  EXPECT_EQ(LocalDateTime::zero().utcTicks, 0);
  EXPECT_EQ(LocalDateTime::zero().offsetMinutes, 0);
  EXPECT_EQ(FormatDateText(LocalDateTime::zero()), "0001-01-01T00:00:00.0000000+00:00");
}

TEST(LocalDateTime, CivilFieldsAreWallClock) {
  const LocalDateTime t = LocalDateTime::fromCivil(2026, 3, 14, 9, 0, 0, 0, 480);
  const LocalDateTime utc = LocalDateTime::fromCivil(2026, 3, 14, 1, 0, 0, 0, 0);
  EXPECT_EQ(t.utcTicks, utc.utcTicks);
  // Local time is UTC plus the offset: 480 minutes is 8 hours, so 09:00 on the wall is 01:00 UTC.
  EXPECT_EQ(t.localTicks(), utc.utcTicks + 8 * kHour);
  EXPECT_EQ(ToCivil(t), (CivilDateTime{2026, 3, 14, 9, 0, 0, 0}));
}

TEST(LocalDateTime, WithOffsetKeepsTheInstant) {
  // 00:30 at +01:00 is 23:30 UTC on 31 December, which at -05:00 reads 18:30.
  const LocalDateTime t = LocalDateTime::fromCivil(2026, 1, 1, 0, 30, 0, 0, 60);
  const LocalDateTime moved = t.withOffset(-300);
  EXPECT_EQ(moved.utcTicks, t.utcTicks);
  EXPECT_EQ(moved.offsetMinutes, -300);
  // Back across midnight and the year boundary on the wall clock.
  EXPECT_EQ(ToCivil(moved), (CivilDateTime{2025, 12, 31, 18, 30, 0, 0}));
}

TEST(LocalDateTime, FromUnixSeconds) {
  EXPECT_EQ(LocalDateTime::fromUnixSeconds(0, 0).utcTicks, kUnixEpochTicks);
  EXPECT_EQ(LocalDateTime::fromUnixSeconds(0, 0),
            LocalDateTime::fromCivil(1970, 1, 1, 0, 0, 0, 0, 0));
  // A negative time counts back from 1970 and its fraction still runs forward: -0.25 s is 0.75 s
  // into the second before the epoch.
  EXPECT_EQ(FormatDateText(LocalDateTime::fromUnixSeconds(-0.25, 0)),
            "1969-12-31T23:59:59.7500000+00:00");
  // The seconds are UTC, and the offset only moves the reading: 3600.5 s is 01:00:00.5 UTC, shown
  // as 02:00:00.5 at +01:00.
  EXPECT_EQ(FormatDateText(LocalDateTime::fromUnixSeconds(3600.5, 60)),
            "1970-01-01T02:00:00.5000000+01:00");
  // A present-day time keeps sub-microsecond precision (seconds * 1e7 alone would not).
  const LocalDateTime now = LocalDateTime::fromUnixSeconds(1'773'000'000.125, 0);
  // 0.125 has an exact binary form, so precisely 1,250,000 ticks of 100 ns must come out.
  EXPECT_EQ(now.utcTicks % kTicksPerSecond, 1'250'000);
}

TEST(LocalDateTime, FromUnixSecondsOutOfRangeIsClamped) {
  EXPECT_EQ(LocalDateTime::fromUnixSeconds(-1e300, 0).utcTicks, 0);
  EXPECT_EQ(LocalDateTime::fromUnixSeconds(1e300, 0).utcTicks, kMaxTicks);
  // NaN compares false with both limits, so it needs a case of its own; it gives the epoch, the
  // same as 0 seconds.
  EXPECT_EQ(LocalDateTime::fromUnixSeconds(std::numeric_limits<double>::quiet_NaN(), 0).utcTicks,
            kUnixEpochTicks);
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2026));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2026, 2), 28);
  EXPECT_EQ(DaysInMonth(2026, 4), 30);
  // A month that does not exist has no days, so a day checked against this length cannot pass.
  EXPECT_EQ(DaysInMonth(2026, 13), 0);
}

TEST(Calendar, CivilRoundTripsAcrossTheWholeRange) {
  // Every 97th day from year 1 to 9999 (hits all month ends and century rules over time).
  const std::int64_t lastDay = kMaxTicks / kTicksPerDay;
  for (std::int64_t day = 0; day <= lastDay; day += 97) {
    // Ticks are built from the day number alone, so the date under test does not depend on
    // fromCivil, which is then checked against it.
    const LocalDateTime t{day * kTicksPerDay, 0};
    const CivilDateTime c = ToCivil(t);
    // ASSERT stops at the first bad day; EXPECT could report tens of thousands of them.
    ASSERT_TRUE(IsValidCivil(static_cast<int>(c.year), c.month, c.day, 0, 0, 0, 0)) << day;
    ASSERT_EQ(LocalDateTime::fromCivil(static_cast<int>(c.year), c.month, c.day, 0, 0, 0, 0, 0), t)
        << day;
  }
  // The last tick of the range is also the last one of its day, so no part of the final day is out
  // of reach.
  EXPECT_EQ(ToCivil(LocalDateTime{kMaxTicks, 0}),
            (CivilDateTime{9999, 12, 31, 23, 59, 59, 9'999'999}));
}

struct FormatCase {
  LocalDateTime value;
  const char* text;
};

// One table serves two tests, so a row added below is checked both when writing and when reading.
class FormatDateTextTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTextTest, WritesTheFixedForm) {
  EXPECT_EQ(FormatDateText(GetParam().value), GetParam().text);
}

TEST_P(FormatDateTextTest, ParsesBackToTheSameValue) {
  const LocalDateTime v = GetParam().value;
  // The second argument is the offset the result will carry, not a default for the text, so v's
  // own offset is passed to get v back.
  EXPECT_EQ(ParseDateText(GetParam().text, v.offsetMinutes), v);
}

// Rows cover zero padding (1 tick is .0000001), a sign that spans hours and minutes (-330 is
// -05:30), the first and last years, and the offsets +14:00 and -12:00.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatDateTextTest,
    testing::Values(FormatCase{LocalDateTime::fromCivil(2026, 3, 14, 9, 5, 7, 1'234'567, 480),
                               "2026-03-14T09:05:07.1234567+08:00"},
                    FormatCase{LocalDateTime::fromCivil(2026, 3, 14, 9, 5, 7, 1, -330),
                               "2026-03-14T09:05:07.0000001-05:30"},
                    FormatCase{LocalDateTime::fromCivil(2024, 2, 29, 23, 59, 59, 9'999'999, 0),
                               "2024-02-29T23:59:59.9999999+00:00"},
                    FormatCase{LocalDateTime::fromCivil(1, 1, 1, 0, 0, 0, 0, 0),
                               "0001-01-01T00:00:00.0000000+00:00"},
                    FormatCase{LocalDateTime::fromCivil(9999, 12, 31, 23, 59, 59, 9'999'999, 840),
                               "9999-12-31T23:59:59.9999999+14:00"},
                    FormatCase{LocalDateTime::fromCivil(2000, 1, 1, 0, 0, 0, 0, -720),
                               "2000-01-01T00:00:00.0000000-12:00"}));

TEST(FormatDateText, ValuesOutsideTheTextRangeStillParseBack) {
  // An offset no zone has is written as UTC: the instant is kept.
  const LocalDateTime oddOffset = LocalDateTime::fromCivil(2026, 5, 1, 12, 0, 0, 0, 2000);
  // 2000 minutes is 33 h 20 min, so 12:00 on 1 May is written as 02:40 on 30 April, UTC.
  const std::string text = FormatDateText(oddOffset);
  // Date, T, time, point and seven digits fill 27 characters, so the offset starts at index 27.
  EXPECT_EQ(text.substr(27), "+00:00");
  ASSERT_TRUE(ParseDateText(text, 0).has_value());
  EXPECT_EQ(ParseDateText(text, 0)->utcTicks, oddOffset.utcTicks);

  // Before year 1 on the wall clock: clamped to the first representable value.
  const LocalDateTime early = LocalDateTime::zero().withOffset(-300);
  // Tick 0 at -05:00 would read 19:00 on the day before year 1. The offset is kept and the wall
  // clock raised, so this text names an instant five hours after the value.
  EXPECT_EQ(FormatDateText(early), "0001-01-01T00:00:00.0000000-05:00");
  // One hour east, the last tick falls in the year 10000, which four digits cannot hold; only that
  // the text parses is checked.
  EXPECT_TRUE(ParseDateText(FormatDateText(LocalDateTime{kMaxTicks, 60}), 0).has_value());
}

TEST(ParseDateText, SameInstantAfterTheZoneChanged) {
  const LocalDateTime written = LocalDateTime::fromCivil(2026, 3, 14, 9, 0, 0, 0, 480);
  const auto read = ParseDateText(FormatDateText(written), -300);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->utcTicks, written.utcTicks);
  EXPECT_EQ(read->offsetMinutes, -300);
  // From +08:00 to -05:00 the wall clock goes back 13 hours, from 09:00 to 20:00 the day before.
  EXPECT_EQ(read->localTicks(), written.localTicks() - 13 * kHour);
  EXPECT_EQ(ToCivil(*read), (CivilDateTime{2026, 3, 13, 20, 0, 0, 0}));
}

TEST(ParseDateText, AcceptsZuluAndNegativeZeroAsUtc) {
  const auto z = ParseDateText("2026-03-14T09:00:00.0000000Z", 60);
  const auto minusZero = ParseDateText("2026-03-14T09:00:00.0000000-00:00", 60);
  const LocalDateTime expected = LocalDateTime::fromCivil(2026, 3, 14, 9, 0, 0, 0, 0);
  ASSERT_TRUE(z.has_value());
  ASSERT_TRUE(minusZero.has_value());
  // Had the text's own offset been ignored, 09:00 would have been taken as local at +01:00, an
  // hour off this value.
  EXPECT_EQ(*z, expected.withOffset(60));
  EXPECT_EQ(*minusZero, expected.withOffset(60));
}

// Shared by both tables below: texts of the wrong shape, and texts of the right shape with a field
// out of range.
class ParseDateTextRejects : public testing::TestWithParam<const char*> {};

TEST_P(ParseDateTextRejects, Text) {
  EXPECT_FALSE(ParseDateText(GetParam(), 0).has_value());
}

// Many of these keep the full 33 characters, such as the offset +8:000 and the last sentence, so a
// check of the length alone would let them through.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ParseDateTextRejects,
    testing::Values("", "2026-03-14T09:05:07.1234567",   // no offset
                    "2026-03-14T09:05:07+08:00",         // no fraction
                    "2026-03-14T09:05:07.+08:00",        // point without digits
                    "2026-03-14T09:05:07.123456+08:00",  // six digits
                    "2026-03-14T09:05:07.12345678+08:00", "2026-03-14 09:05:07.1234567+08:00",
                    "2026-03-14t09:05:07.1234567+08:00", "2026-03-14T09:05:07.1234567z",
                    "2026-03-14T09:05:07.1234567+0800", "2026-03-14T09:05:07.1234567 08:00",
                    "2026-3-14T09:05:07.1234567+08:00", "26-03-14T09:05:07.1234567+08:00",
                    "2026-03-14T09:05:07.1234567+08:00x",  // trailing junk
                    " 2026-03-14T09:05:07.1234567+08:00", "2026-03-14T09:05:07.12a4567+08:00",
                    "2026-03-14T09:05:07.1234567+8:000", "2026/03/14T09:05:07.1234567+08:00",
                    "not a date at all, really not one"));

// The shape is right here, so only the range checks can refuse. The limits are tight: +14:00 is
// read elsewhere while +14:01 is not, and neither hour 24 nor second 60 is taken.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ParseDateTextRejects,
    testing::Values("2026-13-01T00:00:00.0000000+00:00", "2026-00-01T00:00:00.0000000+00:00",
                    "2026-01-00T00:00:00.0000000+00:00", "2026-02-30T00:00:00.0000000+00:00",
                    "2026-02-29T00:00:00.0000000+00:00",  // not a leap year
                    "1900-02-29T00:00:00.0000000+00:00", "2026-04-31T00:00:00.0000000+00:00",
                    "2026-01-01T25:00:00.0000000+00:00", "2026-01-01T24:00:00.0000000+00:00",
                    "2026-01-01T00:60:00.0000000+00:00", "2026-01-01T00:00:60.0000000+00:00",
                    "0000-01-01T00:00:00.0000000+00:00", "2026-01-01T00:00:00.0000000+14:01",
                    "2026-01-01T00:00:00.0000000+15:00", "2026-01-01T00:00:00.0000000+05:60"));

TEST(ParseDateText, AcceptsLeapDayOfLeapYears) {
  EXPECT_TRUE(ParseDateText("2000-02-29T00:00:00.0000000+00:00", 0).has_value());
  EXPECT_TRUE(ParseDateText("2024-02-29T00:00:00.0000000+00:00", 0).has_value());
}

struct DaysCase {
  std::int64_t hours;
  std::int32_t days;
};

class WholeDaysBetweenTest : public testing::TestWithParam<DaysCase> {};

// Negative spans show the rounding: -23 h gives 0 and -25 h gives -1, where rounding down would
// give -1 and -2.
TEST_P(WholeDaysBetweenTest, TruncatesTowardZero) {
  // Starting at 10:00 rather than midnight puts 23 h later on the next date, yet that still counts
  // 0: full 24-hour spans count, not changes of date.
  const LocalDateTime start = LocalDateTime::fromCivil(2026, 3, 1, 10, 0, 0, 0, 0);
  const LocalDateTime later{start.utcTicks + GetParam().hours * kHour, 0};
  EXPECT_EQ(WholeDaysBetween(start, later), GetParam().days) << GetParam().hours << " h";
}

INSTANTIATE_TEST_SUITE_P(Hours, WholeDaysBetweenTest,
                         testing::Values(DaysCase{0, 0}, DaysCase{23, 0}, DaysCase{24, 1},
                                         DaysCase{47, 1}, DaysCase{72, 3}, DaysCase{-23, 0},
                                         DaysCase{-24, -1}, DaysCase{-25, -1}));

TEST(WholeDaysBetween, CountsWallClockNotInstants) {
  // Same instant, but the zone moved 12 h east: the wall clock moved 12 h and that counts.
  const LocalDateTime start = LocalDateTime::fromCivil(2026, 3, 1, 10, 0, 0, 0, -300);
  // From -300 to 420 is 720 minutes, half a day on the wall clock, which truncates to 0.
  EXPECT_EQ(WholeDaysBetween(start, start.withOffset(420)), 0);
  // The start is 15:00 UTC, so this value reads 11:00 on 2 March against 10:00 on 1 March.
  const LocalDateTime later{start.utcTicks + 20 * kHour, 0};
  // 20 h later in UTC, but 25 h later on the wall clock (from -05:00 to +00:00).
  EXPECT_EQ(WholeDaysBetween(start, later), 1);
}

TEST(WholeDaysBetween, FromZeroDateToNow) {
  const LocalDateTime now = LocalDateTime::fromCivil(2026, 1, 1, 0, 0, 0, 0, 0);
  // 2025 years of 365 days make 739,125 days; leap days add 506 - 20 + 5 = 491.
  EXPECT_EQ(WholeDaysBetween(LocalDateTime::zero(), now), 739'616);
}

}  // namespace
}  // namespace eng
