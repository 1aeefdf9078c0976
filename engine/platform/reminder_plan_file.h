#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/reminder_plan.h"
#include "engine/platform/platform_bridge.h"

namespace eng {

// The notification plugin's calls ("SetNotification", "CancelNotification", "CancelAll") kept
// as a reminder plan in <data>/reminders.tsv, for a platform that delivers the reminders later
// by itself: the desktop's user timer, the browser's service worker.
class ReminderPlanFile {
 public:
  using LogFn = std::function<void(const std::string&)>;
  using NowFn = std::function<std::int64_t()>;  // unix milliseconds

  ReminderPlanFile(std::string dataDir, LogFn log, NowFn now = {});
  ReminderPlanFile(const ReminderPlanFile&) = delete;
  ReminderPlanFile& operator=(const ReminderPlanFile&) = delete;

  // Changes the plan for one of the plugin's calls (written at the next Flush). False for a
  // method the plan has no answer for; a call of the wrong form is logged and changes nothing.
  bool Call(const std::string& className, const std::string& method,
            const std::vector<BridgeArg>& args);

  [[nodiscard]] std::string path() const { return dataDir_ + "/reminders.tsv"; }
  [[nodiscard]] std::int64_t NowMs() const { return now_(); }
  // The plan as it stands, written or not. Read from disk only as a regular file of at most
  // kMaxPlanBytes; rows the app would not have written are dropped and named in the log.
  [[nodiscard]] std::vector<PlannedReminder> Read() const;
  // Writes the plan if it changed since the last write, and returns what it wrote. The app plans
  // dozens of reminders at a time; writing once a frame instead of once a call keeps start-up
  // and pausing quick. A write that failed is tried again after the next change, or after
  // RetryFailedWrite.
  std::optional<std::vector<PlannedReminder>> Flush();
  // The next Flush tries a failed write again without waiting for a change (the last chance
  // before the plan's owner goes).
  void RetryFailedWrite() { waitForChange_ = false; }
  // Makes `plan` the plan; the caller flushes it.
  void Replace(std::vector<PlannedReminder> plan);
  // Whether a change is waiting to be written.
  [[nodiscard]] bool pending() const { return pending_.has_value(); }

 private:
  bool Write(const std::vector<PlannedReminder>& plan);
  void Log(const std::string& line) const;

  std::string dataDir_;
  LogFn log_;
  NowFn now_;
  std::optional<std::vector<PlannedReminder>> pending_;
  bool waitForChange_ = false;  // the last write failed: wait for a change before trying again
};

}  // namespace eng
