#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace eng {

// One reminder the app has planned, as kept in the plan file.
struct PlannedReminder {
  int id = 0;
  std::int64_t dueUnixMs = 0;
  std::string title, message;
  friend bool operator==(const PlannedReminder&, const PlannedReminder&) = default;
};

// The plan holds the series the app plans, ids 0 to 30, and nothing else.
inline constexpr int kPlannedReminderIds = 31;
// A title or message longer than this is not one the app wrote.
inline constexpr std::size_t kMaxReminderTextBytes = 512;
// 31 rows of the longest texts fit well inside; a larger file is not the app's plan.
inline constexpr std::size_t kMaxPlanBytes = 64 * 1024;
// Due times from 1970 to the last whole second of 2199: systemd's calendar goes no further, and
// the timer rounds a due time up to its second.
inline constexpr std::int64_t kLatestDueUnixMs = 7'258'118'399'000;  // 2199-12-31T23:59:59Z

// Whether a planned reminder is one the file can carry: an id of the series, a due time in the
// range above, texts of valid UTF-8 within the length above; the failure says why not.
[[nodiscard]] Result<void> CheckReminder(int id, std::int64_t dueUnixMs, const std::string& title,
                                         const std::string& message);

// What a plan file holds: the good rows in id order, and the bad ones named
// ("row 3: id 40 is not one the app plans"). A file without the plan's header line is not read
// at all: the failure says why.
struct ReminderPlanContent {
  std::vector<PlannedReminder> reminders;
  std::vector<std::string> droppedLines;
};
[[nodiscard]] Result<ReminderPlanContent> ReadReminderPlan(const std::string& content);
// The plan file at `path`: a missing file is an empty plan; one that cannot be read, is not a
// regular file, is larger than kMaxPlanBytes or is damaged is a failure that names the file and
// why ("Reminder plan /d/reminders.tsv is not a regular file").
[[nodiscard]] Result<ReminderPlanContent> ReadReminderPlanFile(const std::string& path);

// The file's text: the header, then one row per reminder (tabs and line breaks in the texts
// become spaces).
[[nodiscard]] std::string SerializeReminderPlan(const std::vector<PlannedReminder>& plan);

}  // namespace eng
