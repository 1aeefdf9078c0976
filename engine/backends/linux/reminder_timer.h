#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/linux/quiet_hours.h"

struct sd_bus_message;

namespace eng {

class SessionBus;

// Where the desktop's reminders are delivered from: a per-user systemd timer that starts
// `program --deliver-reminders` at each due time, whether or not the app runs.
struct ReminderTimerSetup {
  std::string program;                // absolute path of the app
  std::string dataDir;                // holds the plan
  std::string assetDir;               // holds the icon
  std::string unitDir;                // e.g. ~/.config/systemd/user
  std::string busAddress;             // empty: the user's session bus
  UtcOffsetFn utcOffsetMinutes = {};  // empty: the machine's time zone
};

// Each data folder has a timer and a service of its own, named from the folder
// ("vorn-names-reminders-1f0c...e2.timer"), so that one app's plan never replaces another's.
[[nodiscard]] std::string ReminderUnitName(const std::string& dataDir, const std::string& suffix);

// One argument of a unit's command line, quoted so that systemd hands it over unchanged:
// no word splitting, no %-specifiers, no $-variables. nullopt for text that no unit file can
// carry (control characters, broken UTF-8).
[[nodiscard]] std::optional<std::string> QuoteUnitArgument(const std::string& arg);
// The unit files' text; nullopt when a path cannot be written into one.
[[nodiscard]] std::optional<std::string> ReminderServiceText(const ReminderTimerSetup& setup);
[[nodiscard]] std::string ReminderTimerText(const std::vector<std::int64_t>& dueUnixMs);
// $XDG_CONFIG_HOME/systemd/user, else ~/.config/systemd/user; empty without either.
[[nodiscard]] std::string UserUnitDir();

// Keeps the timer in step with the plan: armed while reminders are planned, stopped and removed
// when none are. It fires at each due time, or at the end of quiet hours for one due in them
// (never at a time already past: then at `nowMs`, or at the end of the quiet hours it is in).
// Without a session bus or a systemd user manager it says so once and leaves the plan as it is.
class ReminderTimer {
 public:
  using LogFn = std::function<void(const std::string&)>;
  ReminderTimer(ReminderTimerSetup setup, LogFn log);
  ~ReminderTimer();
  ReminderTimer(const ReminderTimer&) = delete;  // owns a bus connection
  ReminderTimer& operator=(const ReminderTimer&) = delete;

  void Follow(const std::vector<std::int64_t>& dueUnixMs, std::int64_t nowMs);

 private:
  [[nodiscard]] SessionBus* Bus();
  bool Arm(const std::vector<std::int64_t>& fireUnixMs);
  [[nodiscard]] std::string LoadState(const std::string& unit);
  void Disarm();
  bool CallManager(const char* method, const std::function<int(sd_bus_message*)>& args);
  void SayOnce(const std::string& line);

  ReminderTimerSetup setup_;
  LogFn log_;
  std::unique_ptr<SessionBus> bus_;
  bool busTried_ = false;
  bool said_ = false;
  std::optional<std::vector<std::int64_t>> followed_;  // the firing times last handed to systemd
  std::string timerUnit_, serviceUnit_;
};

}  // namespace eng
