#pragma once
#include <optional>
#include <string>

#include "engine/date_time.h"

// "±HH:MM", an offset from UTC of at most 14 hours, in minutes.
[[nodiscard]] std::optional<int> ParseUtcOffset(const std::string& text);

// The --clock text: a local date-time with its UTC offset (or "Z"), with a fraction of one to
// seven digits or none.
[[nodiscard]] std::optional<eng::LocalDateTime> ParseLaunchClock(std::string text);
