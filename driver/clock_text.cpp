/*
 * Reads UTC offsets and launch clock texts strictly, and quotes a refused text in the failure. A
 * clock text is first brought to one fixed width, with seven fraction digits and a numeric offset,
 * and only then given to the date parser.
 */
#include "driver/clock_text.h"

#include <optional>

namespace {

std::optional<int> ReadUtcOffset(const std::string& s) {
  if (s.size() != 6 || (s[0] != '+' && s[0] != '-') || s[3] != ':') return std::nullopt;
  for (int i : {1, 2, 4, 5})
    if (s[static_cast<std::size_t>(i)] < '0' || s[static_cast<std::size_t>(i)] > '9')
      return std::nullopt;
  const int h = (s[1] - '0') * 10 + (s[2] - '0');
  const int m = (s[4] - '0') * 10 + (s[5] - '0');
  if (h > 14 || m > 59) return std::nullopt;
  // The sign covers hours and minutes alike: `-05:30` gives -(5 * 60 + 30) = -330.
  return (s[0] == '-' ? -1 : 1) * (h * 60 + m);
}

std::optional<eng::LocalDateTime> ReadLaunchClock(std::string text) {
  if (!text.empty() && text.back() == 'Z') {
    // With `Z` spelled out, the offset is the last six characters in either form.
    text.pop_back();
    text += "+00:00";
  }
  if (text.size() < 6) return std::nullopt;
  const std::optional<int> offset = ReadUtcOffset(text.substr(text.size() - 6));
  if (!offset) return std::nullopt;
  std::string body = text.substr(0, text.size() - 6);
  // A fraction of one to seven digits, or none.
  if (body.size() == 19) body += ".0";
  if (body.size() < 21 || body.size() > 27 || body[19] != '.') return std::nullopt;
  // `2026-12-22T09:30:00.25` has 22 characters and gets five zeros, so its fraction becomes
  // `.2500000`.
  body.append(27 - body.size(), '0');
  const auto t = eng::ParseDateText(body + text.substr(text.size() - 6), *offset);
  return t ? std::optional(*t) : std::nullopt;
}

}  // namespace

eng::Result<int> ParseUtcOffset(const std::string& text) {
  if (const std::optional<int> minutes = ReadUtcOffset(text)) return *minutes;
  return eng::Failure{"an offset needs the form ±HH:MM, at most 14 hours, got '" + text + "'"};
}

eng::Result<eng::LocalDateTime> ParseLaunchClock(const std::string& text) {
  if (const std::optional<eng::LocalDateTime> t = ReadLaunchClock(text)) return *t;
  return eng::Failure{"--clock needs a local time like 2026-12-22T09:30:00+08:00, got '" + text +
                      "'"};
}
