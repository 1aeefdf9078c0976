#pragma once
#include <string>

#include "engine/core/result.h"
#include "engine/io/date_time.h"

// "±HH:MM", an offset from UTC of at most 14 hours, in minutes.
[[nodiscard]] eng::Result<int> ParseUtcOffset(const std::string& text);

// The --clock text: a local date-time with its UTC offset (or "Z"), with a fraction of one to
// seven digits or none.
[[nodiscard]] eng::Result<eng::LocalDateTime> ParseLaunchClock(const std::string& text);
