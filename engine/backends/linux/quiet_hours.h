#pragma once
#include <cstdint>
#include <functional>

namespace eng {

// The desktop delivers reminders as a phone keeps quiet hours: one that falls due from 20:00 to
// 08:00 local time waits until 08:00 of that morning. The plan itself keeps the due times.
inline constexpr int kQuietFromHour = 20;
inline constexpr int kQuietUntilHour = 8;

// Minutes east of UTC in force at a unix instant (seconds).
using UtcOffsetFn = std::function<int(std::int64_t unixSeconds)>;
// The machine's time zone (its rules for daylight saving time included).
[[nodiscard]] int SystemUtcOffsetMinutes(std::int64_t unixSeconds);

[[nodiscard]] bool InQuietHours(std::int64_t unixMs, const UtcOffsetFn& offset);
// `unixMs` itself outside quiet hours, else 08:00 local time of the morning after it.
[[nodiscard]] std::int64_t QuietHoursEnd(std::int64_t unixMs, const UtcOffsetFn& offset);

}  // namespace eng
