/*
 * Edits the reminder plan in memory and writes it out as a whole. Call takes the current plan from
 * Read, changes that copy and hands it to Replace, which makes it pending; Flush then writes it.
 * While a plan is pending, Read answers from memory, so several calls between two flushes build on
 * each other. A failed write leaves the plan pending but blocks Flush until Replace or
 * RetryFailedWrite lifts the block.
 */
#include "engine/platform/reminder_plan_file.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/io/temp_file.h"

namespace eng {

ReminderPlanFile::ReminderPlanFile(std::string dataDir, LogFn log, NowFn now)
    : dataDir_(std::move(dataDir)), log_(std::move(log)), now_(std::move(now)) {
  // A caller may pass its own clock; without one, the system clock is used in milliseconds.
  if (!now_) {
    now_ = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
}

void ReminderPlanFile::Log(const std::string& line) const {
  if (log_) log_(line);
}

std::optional<std::vector<PlannedReminder>> ReminderPlanFile::Flush() {
  if (!pending_ || waitForChange_) return std::nullopt;
  if (!Write(*pending_)) {
    // Without this, a disk that refuses the write would be tried, and logged, on every Flush.
    waitForChange_ = true;
    return std::nullopt;
  }
  std::optional<std::vector<PlannedReminder>> written = std::move(pending_);
  // Moving out of an optional leaves it holding a moved-from value; without the reset, the next
  // Flush would write that over the plan.
  pending_.reset();
  return written;
}

void ReminderPlanFile::Replace(std::vector<PlannedReminder> plan) {
  pending_ = std::move(plan);
  waitForChange_ = false;
}

std::vector<PlannedReminder> ReminderPlanFile::Read() const {
  // The file is older than a pending plan, so reading it here would lose the changes not yet
  // written.
  if (pending_) return *pending_;
  const std::string file = path();
  Result<ReminderPlanContent> read = ReadReminderPlanFile(file);
  if (!read) {
    Log(read.error() + "; planning anew");
    return {};
  }
  if (const auto& dropped = read->droppedLines; !dropped.empty()) {
    // Keeps the log line short: of 7 dropped rows, five are named and the rest become "and 2
    // more".
    constexpr std::size_t kListed = 5;
    std::string list;
    for (std::size_t i = 0; i < dropped.size() && i < kListed; ++i)
      list += (i > 0 ? "; " : "") + dropped[i];
    if (dropped.size() > kListed)
      list += "; and " + std::to_string(dropped.size() - kListed) + " more";
    Log("Reminder plan " + file + ": dropped " + std::to_string(dropped.size()) + " row" +
        (dropped.size() == 1 ? "" : "s") + " the app did not plan (" + list + ")");
  }
  return std::move(read->reminders);
}

bool ReminderPlanFile::Write(const std::vector<PlannedReminder>& plan) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  // The app and the reminder delivery both write the plan; each through a temp file of its own.
  RemoveDeadTempFiles(path());
  if (const Result<void> written = ReplaceFile(path(), SerializeReminderPlan(plan)); !written) {
    Log("Cannot write " + path() + ": " + written.error());
    return false;
  }
  return true;
}

bool ReminderPlanFile::Call(const std::string& className, const std::string& method,
                            const std::vector<BridgeArg>& args) {
  auto isNumber = [&](std::size_t i) {
    return i < args.size() && args[i].type != BridgeArg::Type::String;
  };
  auto isText = [&](std::size_t i) {
    return i < args.size() && args[i].type == BridgeArg::Type::String;
  };
  std::vector<PlannedReminder> plan = Read();
  if (method == "SetNotification") {
    if (!isNumber(0) || !isNumber(1) || !isText(2) || !isText(3)) {
      Log(className + "." + method + ": expected (id, delay ms, title, message); ignored");
      // True means that the method is known, not that the plan changed; leaving before Replace
      // keeps the pending state as it was.
      return true;
    }
    const int id = static_cast<int>(args[0].number);
    std::int64_t due = 0;
    Result<void> fits;
    // Catches an id that does not fit an int: 4294967297 would be cut to 1 and replace another
    // reminder.
    if (args[0].number != id)
      fits = Failure{"id " + std::to_string(args[0].number) + " is not one the app plans"};
    else if (__builtin_add_overflow(now_(), args[1].number, &due))
      fits = Failure{"the due time is outside 1970 to 2199"};
    else
      fits = CheckReminder(id, due, args[2].text, args[3].text);
    if (!fits) {
      Log(className + "." + method + ": " + fits.error() + "; ignored");
      return true;
    }
    // An id stands for one reminder, so setting it again replaces the old entry.
    std::erase_if(plan, [id](const PlannedReminder& r) { return r.id == id; });
    plan.push_back({id, due, args[2].text, args[3].text});
    std::sort(plan.begin(), plan.end(),
              [](const PlannedReminder& a, const PlannedReminder& b) { return a.id < b.id; });
  } else if (method == "CancelNotification") {
    if (!isNumber(0)) {
      Log(className + "." + method + ": expected (id); ignored");
      return true;
    }
    const int id = static_cast<int>(args[0].number);
    std::erase_if(plan, [id](const PlannedReminder& r) { return r.id == id; });
  } else if (method == "CancelAll") {
    plan.clear();
  } else {
    // Leaves before Replace, so an unknown method does not cause a write.
    return false;
  }
  // Reached even when a cancel matched no entry, so the next Flush writes the plan in that case
  // too.
  Replace(std::move(plan));
  return true;
}

}  // namespace eng
