#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace eng {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kTicksPerDay = 24 * 60 * kTicksPerMinute;
// Last tick of 9999-12-31; date texts have four-digit years, so this is the end of the range.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
// Offsets beyond this are not real time zones and are not accepted in date texts.
constexpr int kMaxOffsetMinutes = 14 * 60;
// Ticks from 0001-01-01T00:00:00 to the Unix epoch.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// A local date-time: the instant in 100 ns ticks since 0001-01-01T00:00:00 UTC, plus the UTC
// offset in minutes that was in force where it was read. Wall-clock value = utcTicks + offset.
struct LocalDateTime {
  std::int64_t utcTicks = 0;
  int offsetMinutes = 0;

  [[nodiscard]] std::int64_t localTicks() const;  // utcTicks + offset in ticks
  // The same instant seen with another UTC offset (the device's zone changed).
  [[nodiscard]] LocalDateTime withOffset(int minutes) const;
  static LocalDateTime zero();  // 0001-01-01T00:00:00 local, offset 0
  // Non-finite input gives the Unix epoch; values beyond years 1..9999 are clamped to them.
  static LocalDateTime fromUnixSeconds(double unixSeconds, int offsetMinutes);
  // Civil fields are LOCAL wall-clock. They are not validated (see IsValidCivil); a day past
  // the month's end rolls into the next month.
  static LocalDateTime fromCivil(int y, int mo, int d, int h, int mi, int s,
                                 std::int64_t fractionTicks, int offsetMinutes);

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Wall-clock fields of a local date-time.
struct CivilDateTime {
  std::int64_t year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::int64_t fractionTicks = 0;  // 0 .. kTicksPerSecond - 1

  friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

[[nodiscard]] CivilDateTime ToCivil(const LocalDateTime& t);
[[nodiscard]] bool IsLeapYear(std::int64_t year);
[[nodiscard]] int DaysInMonth(std::int64_t year, int month);  // 0 for a month outside 1..12
// Years 1..9999, real calendar day, 00:00:00 .. 23:59:59, fraction in one second.
[[nodiscard]] bool IsValidCivil(int y, int mo, int d, int h, int mi, int s,
                                std::int64_t fractionTicks);

// Days between two local date-times, as wall-clock difference (later.localTicks -
// earlier.localTicks) in whole days, truncated toward zero (23 h -> 0, 47 h -> 1, -23 h -> 0,
// -25 h -> -1).
[[nodiscard]] std::int32_t WholeDaysBetween(const LocalDateTime& earlier,
                                            const LocalDateTime& later);

// "yyyy-MM-ddTHH:mm:ss.fffffff+HH:MM" (seven fraction digits, offset sign always present,
// "+00:00" for UTC), culture independent. The text always parses back: an offset beyond
// kMaxOffsetMinutes is written as UTC (same instant), and a wall-clock value outside years
// 1..9999 is clamped into them.
[[nodiscard]] std::string FormatDateText(const LocalDateTime& t);

// Parses exactly that form (also a trailing "Z" for UTC, and offsets like -05:30); returns the
// same INSTANT expressed with `currentOffsetMinutes`, so a reader whose zone changed gets the
// local date-time of the same instant. A failure for anything else.
[[nodiscard]] Result<LocalDateTime> ParseDateText(std::string_view text, int currentOffsetMinutes);

}  // namespace eng
