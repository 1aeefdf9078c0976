/*
 * Converts between instants, wall-clock fields and a fixed date text, all in integer ticks. An
 * instant stays in UTC ticks, and its offset is added only when wall-clock fields are needed and
 * subtracted when they are turned back into an instant. The two calendar helpers are inverses that
 * count days in 400-year eras, and both directions of the text format rest on them. Formatting
 * first brings the value into the range the text can hold, while parsing refuses whatever does not
 * fit.
 */
#include "engine/io/date_time.h"

#include <cmath>

namespace eng {

namespace {

// Floor division; the calendar maths needs it for instants before year 1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division truncates, so -1 / 400 is 0; the correction makes it -1, which puts year -1 in
  // the era before year 0.
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 0001-01-01 of a proleptic Gregorian date (month 1..12; any day count).
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Years are counted from March, so January and February belong to the year before. That puts the
  // leap day at the end of the shifted year, where it moves no later month.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  // Gives the day of the March-based year, with 1 March as 0. For 1 January the shifted month is
  // 10, and (153 * 10 + 2) / 5 = 306. The whole sum for 1970-01-01 is day 719162, which agrees
  // with kUnixEpochTicks / kTicksPerDay.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The algorithm counts from 0000-03-01; 0001-01-01 is day 306 of that count.
  return era * 146097 + doe - 306;
}

// The inverse of DaysFromCivil, using the same March-based years and the same shift of 306 days.
void CivilFromDays(std::int64_t days, std::int64_t& y, int& m, int& d) {
  const std::int64_t z = days + 306;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. On the last day of an era, doe =
  // 146096, they give 146096 - 100 + 4 - 1 = 145999 and so year 399; without the last term it
  // would be 400, one too many.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Months 0 to 9 are March to December; 10 and 11 are January and February, for which the next
  // line adds back the year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Writes exactly `width` digits, padded with zeros: 7 in width 2 is "07". Higher digits are lost
// and a negative value gives no digits, so callers pass values already in range. The width must
// not exceed the 20-byte buffer.
void AppendDigits(std::string& out, std::int64_t value, int width) {
  char buf[20];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<std::size_t>(width));
}

// Reads exactly `width` ASCII digits at `pos`; -1 if any is not a digit.
std::int64_t ReadDigits(std::string_view text, std::size_t pos, int width) {
  // The caller has to check the length first, as nothing here does. Signs and spaces are refused,
  // so -1 can't be mistaken for a number that was read.
  std::int64_t value = 0;
  for (int i = 0; i < width; ++i) {
    const char c = text[pos + static_cast<std::size_t>(i)];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::int64_t LocalDateTime::localTicks() const {
  return utcTicks + static_cast<std::int64_t>(offsetMinutes) * kTicksPerMinute;
}

LocalDateTime LocalDateTime::withOffset(int minutes) const {
  return {utcTicks, minutes};
}

LocalDateTime LocalDateTime::zero() {
  return {0, 0};
}

LocalDateTime LocalDateTime::fromUnixSeconds(double unixSeconds, int offsetMinutes) {
  // NaN would pass both range tests below, since its comparisons are false, and has no integer
  // value to convert to.
  if (!std::isfinite(unixSeconds)) return {kUnixEpochTicks, offsetMinutes};
  constexpr double kMinSeconds = -static_cast<double>(kUnixEpochTicks / kTicksPerSecond);
  constexpr double kMaxSeconds =
      static_cast<double>((kMaxTicks - kUnixEpochTicks) / kTicksPerSecond + 1);
  // The limits are tested as doubles before the cast, because converting a double too large for
  // the integer type is undefined.
  if (unixSeconds <= kMinSeconds) return {0, offsetMinutes};
  if (unixSeconds >= kMaxSeconds) return {kMaxTicks, offsetMinutes};
  // Whole seconds and fraction apart: seconds * 1e7 alone would exceed a double's exact range.
  const double whole = std::floor(unixSeconds);
  // floor() keeps the fraction non-negative before 1970 as well: -0.25 splits into -1 and 0.75,
  // giving -10,000,000 + 7,500,000 = -2,500,000 ticks.
  auto ticks = static_cast<std::int64_t>(whole) * kTicksPerSecond +
               std::llround((unixSeconds - whole) * static_cast<double>(kTicksPerSecond));
  ticks += kUnixEpochTicks;
  if (ticks > kMaxTicks) ticks = kMaxTicks;
  return {ticks, offsetMinutes};
}

LocalDateTime LocalDateTime::fromCivil(int y, int mo, int d, int h, int mi, int s,
                                       std::int64_t fractionTicks, int offsetMinutes) {
  const std::int64_t local = DaysFromCivil(y, mo, d) * kTicksPerDay +
                             ((static_cast<std::int64_t>(h) * 60 + mi) * 60 + s) * kTicksPerSecond +
                             fractionTicks;
  // The fields are wall-clock time, so the offset comes off: 10:00 at +120 minutes is stored as
  // 08:00 UTC.
  return {local - static_cast<std::int64_t>(offsetMinutes) * kTicksPerMinute, offsetMinutes};
}

CivilDateTime ToCivil(const LocalDateTime& t) {
  const std::int64_t local = t.localTicks();
  // An offset can put local time before year 1. Flooring keeps the time of day positive: -1 tick
  // is day -1 at 23:59:59.9999999.
  const std::int64_t days = FloorDiv(local, kTicksPerDay);
  std::int64_t inDay = local - days * kTicksPerDay;
  CivilDateTime c;
  CivilFromDays(days, c.year, c.month, c.day);
  // Taken before the next line divides the ticks down to whole seconds.
  c.fractionTicks = inDay % kTicksPerSecond;
  inDay /= kTicksPerSecond;
  c.second = static_cast<int>(inDay % 60);
  c.minute = static_cast<int>(inDay / 60 % 60);
  c.hour = static_cast<int>(inDay / 3600);
  return c;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

bool IsValidCivil(int y, int mo, int d, int h, int mi, int s, std::int64_t fractionTicks) {
  // The month needs no test of its own: outside 1..12 DaysInMonth() returns 0, and no day passes.
  return y >= 1 && y <= 9999 && d >= 1 && d <= DaysInMonth(y, mo) && h >= 0 && h <= 23 && mi >= 0 &&
         mi <= 59 && s >= 0 && s <= 59 && fractionTicks >= 0 && fractionTicks < kTicksPerSecond;
}

std::int32_t WholeDaysBetween(const LocalDateTime& earlier, const LocalDateTime& later) {
  // Integer division truncates toward zero, which is the rounding wanted here.
  return static_cast<std::int32_t>((later.localTicks() - earlier.localTicks()) / kTicksPerDay);
}

std::string FormatDateText(const LocalDateTime& t) {
  LocalDateTime shown = t;
  // This comes before the clamps, which depend on the offset that will be written.
  if (shown.offsetMinutes > kMaxOffsetMinutes || shown.offsetMinutes < -kMaxOffsetMinutes) {
    shown = shown.withOffset(0);
  }
  const std::int64_t offsetTicks = static_cast<std::int64_t>(shown.offsetMinutes) * kTicksPerMinute;
  // Solves utcTicks + offset = 0, so the clamp acts on the shown time and not on the instant. Tick
  // 0 at -60 minutes would show as 23:00 in year 0; it is written as
  // 0001-01-01T00:00:00.0000000-01:00.
  if (shown.localTicks() < 0) shown.utcTicks = -offsetTicks;
  if (shown.localTicks() > kMaxTicks) shown.utcTicks = kMaxTicks - offsetTicks;

  const CivilDateTime c = ToCivil(shown);
  std::string out;
  out.reserve(33);
  AppendDigits(out, c.year, 4);
  out += '-';
  AppendDigits(out, c.month, 2);
  out += '-';
  AppendDigits(out, c.day, 2);
  out += 'T';
  AppendDigits(out, c.hour, 2);
  out += ':';
  AppendDigits(out, c.minute, 2);
  out += ':';
  AppendDigits(out, c.second, 2);
  out += '.';
  AppendDigits(out, c.fractionTicks, 7);
  // Dividing the absolute value keeps the sign out of both parts: -330 becomes "-05:30".
  const int absOffset = shown.offsetMinutes < 0 ? -shown.offsetMinutes : shown.offsetMinutes;
  out += shown.offsetMinutes < 0 ? '-' : '+';
  AppendDigits(out, absOffset / 60, 2);
  out += ':';
  AppendDigits(out, absOffset % 60, 2);
  return out;
}

namespace {

std::optional<LocalDateTime> ReadDateText(std::string_view text, int currentOffsetMinutes) {
  // "yyyy-MM-ddTHH:mm:ss.fffffff" is 27 characters; then "Z" or "+HH:MM".
  constexpr std::size_t kBody = 27;
  // Only lengths 28 and 33 pass. The fixed positions read below rely on this check.
  if (text.size() != kBody + 1 && text.size() != kBody + 6) return std::nullopt;
  const auto at = [&](std::size_t i, char c) { return text[i] == c; };
  if (!at(4, '-') || !at(7, '-') || !at(10, 'T') || !at(13, ':') || !at(16, ':') || !at(19, '.')) {
    return std::nullopt;
  }
  const std::int64_t year = ReadDigits(text, 0, 4);
  const std::int64_t month = ReadDigits(text, 5, 2);
  const std::int64_t day = ReadDigits(text, 8, 2);
  const std::int64_t hour = ReadDigits(text, 11, 2);
  const std::int64_t minute = ReadDigits(text, 14, 2);
  const std::int64_t second = ReadDigits(text, 17, 2);
  const std::int64_t fraction = ReadDigits(text, 20, 7);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || fraction < 0) {
    return std::nullopt;
  }
  const auto y = static_cast<int>(year);
  const auto mo = static_cast<int>(month);
  const auto d = static_cast<int>(day);
  const auto h = static_cast<int>(hour);
  const auto mi = static_cast<int>(minute);
  const auto s = static_cast<int>(second);
  if (!IsValidCivil(y, mo, d, h, mi, s, fraction)) return std::nullopt;

  int offset = 0;
  if (text.size() == kBody + 1) {
    if (!at(kBody, 'Z')) return std::nullopt;
  } else {
    const char sign = text[kBody];
    if ((sign != '+' && sign != '-') || !at(kBody + 3, ':')) return std::nullopt;
    const std::int64_t oh = ReadDigits(text, kBody + 1, 2);
    const std::int64_t om = ReadDigits(text, kBody + 4, 2);
    if (oh < 0 || om < 0 || om > 59) return std::nullopt;
    offset = static_cast<int>(oh * 60 + om);
    // The limit itself is accepted: "+14:00" passes, "+14:01" does not.
    if (offset > kMaxOffsetMinutes) return std::nullopt;
    if (sign == '-') offset = -offset;
  }
  // The fields are resolved with the offset in the text, and only then is the caller's put on. A
  // text of 10:00 at +02:00 read with 60 becomes 09:00 at +01:00.
  return LocalDateTime::fromCivil(y, mo, d, h, mi, s, fraction, offset)
      .withOffset(currentOffsetMinutes);
}

}  // namespace

Result<LocalDateTime> ParseDateText(std::string_view text, int currentOffsetMinutes) {
  if (std::optional<LocalDateTime> t = ReadDateText(text, currentOffsetMinutes)) return *t;
  return Failure{"not a date-time of the form yyyy-MM-ddTHH:mm:ss.fffffff+HH:MM"};
}

}  // namespace eng
