#pragma once
#include <string>

#include "engine/date_time.h"
#include "engine/result.h"

// "±HH:MM", an offset from UTC of at most 14 hours, in minutes.
[[nodiscard]] eng::Result<int> ParseUtcOffset(const std::string& text);

// The --clock text: a local date-time with its UTC offset (or "Z"), with a fraction of one to
// seven digits or none.
[[nodiscard]] eng::Result<eng::LocalDateTime> ParseLaunchClock(const std::string& text);
