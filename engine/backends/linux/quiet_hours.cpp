/*
 * Decides whether an instant lies in the quiet hours and when they end. Both answers come from
 * shifting unix time by the UTC offset, so that plain division by a day or an hour gives local
 * clock values.
 */
#include "engine/backends/linux/quiet_hours.h"

#include <ctime>

namespace eng {

namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

// Rounds down for negative values too: -1 by 1000 gives -1, where plain division gives 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

std::int64_t OffsetMs(std::int64_t unixMs, const UtcOffsetFn& offset) {
  const int minutes =
      offset ? offset(FloorDiv(unixMs, 1000)) : SystemUtcOffsetMinutes(FloorDiv(unixMs, 1000));
  return std::int64_t{minutes} * 60'000;
}

}  // namespace

int SystemUtcOffsetMinutes(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

bool InQuietHours(std::int64_t unixMs, const UtcOffsetFn& offset) {
  const std::int64_t local = unixMs + OffsetMs(unixMs, offset);
  const std::int64_t hour = (local - FloorDiv(local, kDayMs) * kDayMs) / kHourMs;
  return hour >= kQuietFromHour || hour < kQuietUntilHour;
}

std::int64_t QuietHoursEnd(std::int64_t unixMs, const UtcOffsetFn& offset) {
  if (!InQuietHours(unixMs, offset)) return unixMs;
  const std::int64_t local = unixMs + OffsetMs(unixMs, offset);
  const std::int64_t midnight = FloorDiv(local, kDayMs) * kDayMs;
  // From 20:00 on, the end lies on the next day: 21:00 waits for tomorrow's 08:00, while 03:00
  // waits for 08:00 of the same day.
  const bool evening = local - midnight >= kQuietFromHour * kHourMs;
  const std::int64_t morning = midnight + (evening ? kDayMs : 0) + kQuietUntilHour * kHourMs;
  // The offset at 08:00 itself, which a change to or from daylight saving time overnight moves.
  const std::int64_t guess = morning - OffsetMs(unixMs, offset);
  return morning - OffsetMs(guess, offset);
}

}  // namespace eng
