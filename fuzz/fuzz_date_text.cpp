// Stored date texts: whatever the text, parsing never fails badly, and a date that parses is
// written in the one form and reads back as the same instant (clamped at the ends of the range).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/date_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes pick the reader's UTC offset, the rest is the text.
  const int offset =
      (data[0] | (data[1] << 8)) % (2 * eng::kMaxOffsetMinutes + 1) - eng::kMaxOffsetMinutes;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const auto parsed = eng::ParseDateText(text, offset);
  if (!parsed) return 0;
  if (parsed->offsetMinutes != offset) std::abort();
  const auto again = eng::ParseDateText(eng::FormatDateText(*parsed), offset);
  if (!again) std::abort();
  // Seen from a zone ahead of or behind the text's, an instant at either end of the range may fall
  // outside years 1..9999 on the wall clock; the text is then clamped into them.
  const eng::CivilDateTime civil = eng::ToCivil(*parsed);
  const bool inRange = civil.year >= 1 && civil.year <= 9999;
  if (inRange && again->utcTicks != parsed->utcTicks) std::abort();
  return 0;
}
