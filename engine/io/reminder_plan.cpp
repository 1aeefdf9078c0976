/*
 * Turns planned reminders into tab-separated text and back. Reading takes the file's bytes from
 * ReadRegularFile, checks the header, then goes row by row: a bad row is noted and skipped, while
 * a wrong header fails the whole read. Kept rows have passed CheckReminder, which bounds ids,
 * times and texts. Writing runs no such check, so a reminder outside those bounds is written here
 * but dropped on the next read.
 */
#include "engine/io/reminder_plan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/core/utf8.h"
#include "engine/io/date_time.h"
#include "engine/io/regular_file.h"

namespace eng {

namespace {

constexpr std::string_view kPlanHeader = "id\tdue_unix_ms\tdue_utc\ttitle\tmessage";
constexpr std::size_t kFields = 5;

// The whole field is the number, or it is no number: "12abc", " 12" and "" are refused.
template <class Int>
bool ParseWhole(std::string_view text, Int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit, so "12abc" gives 12 with ptr at
  // 'a', and only ptr == end refuses it. A number too large for Int is refused through ec. "-5"
  // does parse; CheckReminder turns it down later.
  return !text.empty() && ec == std::errc() && ptr == end;
}

Result<void> CheckText(const char* field, const std::string& text) {
  if (text.size() > kMaxReminderTextBytes)
    return Failure{std::string(field) + " longer than " + std::to_string(kMaxReminderTextBytes) +
                   " bytes"};
  if (!IsValidUtf8(text)) return Failure{std::string(field) + " is not UTF-8"};
  return {};
}

// Tabs and line breaks would break the row apart.
std::string OneField(std::string s) {
  // One byte replaces one byte, so "a\r\nb" becomes "a", two spaces, "b", and the length checked
  // against the limit stays the same.
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

}  // namespace

Result<void> CheckReminder(int id, std::int64_t dueUnixMs, const std::string& title,
                           const std::string& message) {
  if (id < 0 || id >= kPlannedReminderIds)
    return Failure{"id " + std::to_string(id) + " is not one the app plans"};
  if (dueUnixMs < 0 || dueUnixMs > kLatestDueUnixMs)
    return Failure{"due time " + std::to_string(dueUnixMs) + " is outside 1970 to 2199"};
  if (Result<void> titleFits = CheckText("title", title); !titleFits) return titleFits;
  return CheckText("message", message);
}

Result<ReminderPlanContent> ReadReminderPlan(const std::string& content) {
  ReminderPlanContent plan;
  std::array<bool, kPlannedReminderIds> seen{};
  std::string_view rest = content;
  // The line end is part of the comparison, so a file cut off right after the header text is
  // refused too. substr shortens itself on content smaller than the header.
  if (rest.substr(0, kPlanHeader.size() + 1) != std::string(kPlanHeader) + "\n")
    return Failure{"line 1: not the reminder plan's header"};
  rest.remove_prefix(kPlanHeader.size() + 1);
  int lineNo = 1;
  while (!rest.empty()) {
    ++lineNo;
    const std::size_t eol = rest.find('\n');
    const std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
    const auto drop = [&](const std::string& why) {
      plan.droppedLines.push_back("line " + std::to_string(lineNo) + ": " + why);
    };
    if (eol == std::string_view::npos) {
      drop("cut short (no line end)");
      break;
    }
    std::array<std::string_view, kFields> f;
    std::size_t n = 0, start = 0;
    // n ends as the index of the field that had no tab after it: four tabs give n = 4, a full row.
    // Three tabs stop at n = 3, and five or more let the loop run out at n = 5.
    for (; n < kFields; ++n) {
      const std::size_t tab = line.find('\t', start);
      f[n] =
          line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (n != kFields - 1) {
      drop(n < kFields - 1 ? "missing fields" : "too many fields");
      continue;
    }
    int id = 0;
    std::int64_t due = 0;
    if (!ParseWhole(f[0], id)) {
      drop("bad id");
      continue;
    }
    if (!ParseWhole(f[1], due)) {
      drop("bad due time");
      continue;
    }
    // The writer turns every line break into a space; a raw one means the file was altered.
    if (f[3].find('\r') != std::string_view::npos || f[4].find('\r') != std::string_view::npos) {
      drop("raw carriage return");
      continue;
    }
    // The third field, due_utc, is neither checked nor kept; the writer derives it from the
    // milliseconds, which alone count here.
    PlannedReminder r{id, due, std::string(f[3]), std::string(f[4])};
    // Must stay ahead of the look into seen, since it is what keeps id within the array. A row
    // dropped here does not mark its id, so a later good row with the same id is still kept.
    if (const Result<void> fits = CheckReminder(r.id, r.dueUnixMs, r.title, r.message); !fits) {
      drop(fits.error());
      continue;
    }
    // The first row of an id is the one the app wrote; another is damage.
    if (seen[static_cast<std::size_t>(id)]) {
      drop("repeated id " + std::to_string(id));
      continue;
    }
    seen[static_cast<std::size_t>(id)] = true;
    plan.reminders.push_back(std::move(r));
  }
  std::sort(plan.reminders.begin(), plan.reminders.end(),
            [](const PlannedReminder& a, const PlannedReminder& b) { return a.id < b.id; });
  return plan;
}

std::string SerializeReminderPlan(const std::vector<PlannedReminder>& plan) {
  std::string out(kPlanHeader);
  out += '\n';
  for (const PlannedReminder& r : plan) {
    // Offset 0 makes the text UTC. Dividing by 1000.0 keeps the fraction: 1500 ms is passed on as
    // 1.5 seconds.
    const auto due = LocalDateTime::fromUnixSeconds(static_cast<double>(r.dueUnixMs) / 1000.0, 0);
    out += std::to_string(r.id) + '\t' + std::to_string(r.dueUnixMs) + '\t' + FormatDateText(due) +
           '\t' + OneField(r.title) + '\t' + OneField(r.message) + '\n';
  }
  return out;
}

Result<ReminderPlanContent> ReadReminderPlanFile(const std::string& path) {
  std::string content;
  int err = 0;
  const std::string plan = "Reminder plan " + path;
  switch (ReadRegularFile(path, kMaxPlanBytes, content, err)) {
    case RegularFileRead::Missing:
      return ReminderPlanContent{};
    case RegularFileRead::Failed:
      return Failure{plan + " cannot be read (" + std::strerror(err) + ")"};
    case RegularFileRead::NotRegular:
      return Failure{plan + " is not a regular file"};
    case RegularFileRead::TooLarge:
      return Failure{plan + " is larger than " + std::to_string(kMaxPlanBytes) + " bytes"};
    case RegularFileRead::Ok:
      break;
  }
  Result<ReminderPlanContent> read = ReadReminderPlan(content);
  if (!read) return Failure{plan + " is damaged (" + read.error() + ")"};
  return read;
}

}  // namespace eng
