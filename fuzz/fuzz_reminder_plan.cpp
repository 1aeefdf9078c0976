// The reminder plan as a person or another program may leave it: whatever the bytes, reading
// keeps at most the 31 reminders the app plans, each one the file can carry, and what is kept
// is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/reminder_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const auto read = eng::ReadReminderPlan(content);
  const std::vector<eng::PlannedReminder> kept =
      read ? read->reminders : std::vector<eng::PlannedReminder>{};
  if (kept.size() > static_cast<std::size_t>(eng::kPlannedReminderIds)) std::abort();
  for (const eng::PlannedReminder& r : kept)
    if (!eng::CheckReminder(r.id, r.dueUnixMs, r.title, r.message)) std::abort();
  const auto again = eng::ReadReminderPlan(eng::SerializeReminderPlan(kept));
  if (!again || again->reminders != kept || !again->droppedLines.empty()) std::abort();
  return 0;
}
