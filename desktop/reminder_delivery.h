#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/backends/linux/reminder_timer.h"

// What `--deliver-reminders` needs: the plan's folder, the icon's, and where to find the bus.
struct DeliveryOptions {
  std::string dataDir;
  std::string assetDir;
  std::string busAddress;                        // empty: the user's session bus
  std::optional<eng::ReminderTimerSetup> timer;  // kept in step with what is left of the plan
  std::chrono::milliseconds answerWait{std::chrono::minutes(15)};
  std::function<std::int64_t()> now;  // unix milliseconds; default: the system clock
  eng::UtcOffsetFn utcOffsetMinutes;  // the local time zone; default: the machine's
  std::function<void()> openApp;      // a click on a reminder; default: nothing
  std::function<void(const std::string&)> log;
};

// Shows the reminder that is due (the latest, when several fell due while no one looked) on
// the desktop's notification service, unless it is quiet hours in the local time zone now (then
// the timer is set for their end and nothing is shown), takes every due reminder out of the plan,
// and waits a while for a click that opens the app. Without a session bus or a notification service
// the plan stays as it is. Returns the process exit code.
int DeliverDueReminders(const DeliveryOptions& options);

// Starts the app in a unit of its own, so that it outlives the service that delivered the
// reminder.
void OpenAppFromReminder(const std::string& program, const std::string& dataDir,
                         const std::string& assetDir, const std::string& busAddress,
                         const std::function<void(const std::string&)>& log);
