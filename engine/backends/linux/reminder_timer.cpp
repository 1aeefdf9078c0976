/*
 * Turns a list of due times into a per-user systemd timer. Follow moves the times out of the past
 * and the quiet hours, drops repeats, and calls Arm or Disarm. Arm writes a service and a timer
 * unit, has systemd load them, then enables and restarts the timer; Disarm undoes this. They share
 * one session bus connection, opened on first use, so Bus must have succeeded before CallManager
 * or LoadState runs.
 */
#include "engine/backends/linux/reminder_timer.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/backends/linux/session_bus.h"
#include "engine/core/utf8.h"
#include "engine/io/temp_file.h"

namespace eng {

namespace {

constexpr const char* kSystemd = "org.freedesktop.systemd1";

// Written whole or not at all: a half-written unit would be read by the next reload.
Result<void> WriteUnitFile(const std::filesystem::path& path, const std::string& text) {
  RemoveDeadTempFiles(path.string());
  return ReplaceFile(path.string(), text);
}

}  // namespace

// Wraps the text in double quotes and escapes what systemd would still interpret inside them: 50%
// becomes "50%%" and a"b becomes "a\"b". Bytes from 0x80 up pass unchanged, as the UTF-8 check has
// already accepted them.
std::optional<std::string> QuoteUnitArgument(const std::string& arg) {
  if (!IsValidUtf8(arg)) return std::nullopt;
  std::string out = "\"";
  for (const char c : arg) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return std::nullopt;
    if (c == '\\' || c == '"') out += '\\';
    if (c == '%' || c == '$') out += c;  // %% and $$ stand for themselves
    out += c;
  }
  return out + "\"";
}

std::optional<std::string> ReminderServiceText(const ReminderTimerSetup& s) {
  if (s.program.empty() || s.program[0] != '/') return std::nullopt;
  // systemd takes no quote, backslash or variable sign in the program's own path, quoted or not.
  if (s.program.find_first_of("\"'\\$") != std::string::npos) return std::nullopt;
  std::string line = "ExecStart=";
  const std::string args[] = {s.program, "--deliver-reminders", "--data-dir",
                              s.dataDir, "--asset-dir",         s.assetDir};
  for (const std::string& a : args) {
    const auto q = QuoteUnitArgument(a);
    if (!q) return std::nullopt;
    // Each quoted argument ends in a quote, so the line ends in = only before the first one, which
    // takes no space.
    if (line.back() != '=') line += ' ';
    line += *q;
  }
  return "# Written by 99 Names of Allah. It shows the app's reminders when they are due.\n"
         "[Unit]\n"
         "Description=Reminders of 99 Names of Allah\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n" +
         line + "\n";
}

std::string ReminderTimerText(const std::vector<std::int64_t>& dueUnixMs) {
  std::string text =
      "# Written by 99 Names of Allah. It starts the reminder service at each due time.\n"
      "[Unit]\n"
      "Description=Reminders of 99 Names of Allah\n"
      "\n"
      "[Timer]\n";
  // Repeated OnCalendar lines add up, so one timer covers the whole list. A due time of 1500 ms is
  // written as second 2, one of 1000 ms as second 1.
  for (const std::int64_t ms : dueUnixMs) {
    // Rounded up: at the moment the timer fires, the reminder is due. (Not ms + 999, which
    // overflows at the top of the range.)
    const std::time_t t = static_cast<std::time_t>(ms / 1000 + (ms % 1000 > 0 ? 1 : 0));
    std::tm utc{};
    gmtime_r(&t, &utc);
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    text += std::string("OnCalendar=") + when + "\n";
  }
  text +=
      "AccuracySec=1s\n"
      "# Reminders that fell due while the computer was off come at the next login.\n"
      "Persistent=true\n"
      "\n"
      "[Install]\n"
      "WantedBy=timers.target\n";
  return text;
}

// A variable counts only when it holds an absolute path, so a relative XDG_CONFIG_HOME falls
// through to HOME.
std::string UserUnitDir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    return std::string(xdg) + "/systemd/user";
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::string(home) + "/.config/systemd/user";
  return {};
}

// The name must stay the same between runs: Disarm finds the files of an earlier run by it, and a
// changed hash would leave those behind. The path's exact bytes are hashed, so /a and /a/ get
// different names.
std::string ReminderUnitName(const std::string& dataDir, const std::string& suffix) {
  // FNV-1a: the same folder gives the same name in every process and every build.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : dataDir) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("vorn-names-reminders-") + hex + suffix;
}

ReminderTimer::ReminderTimer(ReminderTimerSetup setup, LogFn log)
    : setup_(std::move(setup)),
      log_(std::move(log)),
      timerUnit_(ReminderUnitName(setup_.dataDir, ".timer")),
      serviceUnit_(ReminderUnitName(setup_.dataDir, ".service")) {}

ReminderTimer::~ReminderTimer() = default;

// One flag serves different reasons for not showing reminders, so only the first one met is
// logged.
void ReminderTimer::SayOnce(const std::string& line) {
  if (said_) return;
  said_ = true;
  if (log_) log_(line);
}

// Tries to open the bus once; after a failure every later call returns null without another try.
SessionBus* ReminderTimer::Bus() {
  if (!busTried_) {
    busTried_ = true;
    Result<std::unique_ptr<SessionBus>> opened = SessionBus::Open(setup_.busAddress);
    if (opened)
      bus_ = std::move(opened).value();
    else
      SayOnce("Reminders stay in the plan and are not shown: no session bus (" + opened.error() +
              ")");
  }
  return bus_.get();
}

bool ReminderTimer::CallManager(const char* method,
                                const std::function<int(sd_bus_message*)>& args) {
  sd_bus_message* call = nullptr;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without the C compound literal
  int r = sd_bus_message_new_method_call(bus_->get(), &call, kSystemd, "/org/freedesktop/systemd1",
                                         "org.freedesktop.systemd1.Manager", method);
  // args appends the method's arguments; a negative result from it skips the call and is logged
  // like a failed one.
  if (r >= 0 && args) r = args(call);
  if (r >= 0) r = sd_bus_call(bus_->get(), call, 0, &error, nullptr);
  if (r < 0 && log_)
    log_(std::string("systemd could not ") + method +
         " for the reminders: " + (error.message ? error.message : std::strerror(-r)));
  sd_bus_error_free(&error);
  sd_bus_message_unref(call);
  return r >= 0;
}

void ReminderTimer::Follow(const std::vector<std::int64_t>& dueUnixMs, std::int64_t nowMs) {
  std::vector<std::int64_t> fire;
  // The past is clamped before quiet hours are applied: a reminder missed at noon and handled at
  // 21:00 becomes 21:00 first, then 08:00. In the reverse order it would fire at 21:00.
  for (const std::int64_t due : dueUnixMs)
    fire.push_back(QuietHoursEnd(std::max(due, nowMs), setup_.utcOffsetMinutes));
  std::sort(fire.begin(), fire.end());
  // unique drops only neighbours, hence the sort. Reminders due at 21:00 and 23:00 share one
  // firing at 08:00.
  fire.erase(std::unique(fire.begin(), fire.end()), fire.end());
  // followed_ starts without a value, which differs from an empty list, so a first call with no
  // reminders still reaches Disarm and clears units left by an earlier run.
  if (followed_ && *followed_ == fire) return;
  followed_ = fire;
  if (fire.empty())
    Disarm();
  else
    Arm(fire);
}

// Gives systemd's load state, or else the error text, so that Arm can compare it with "loaded" and
// log anything else as the reason.
std::string ReminderTimer::LoadState(const std::string& unit) {
  sd_bus_message* reply = nullptr;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without the C compound literal
  const char* path = nullptr;
  std::string state;
  if (sd_bus_call_method(bus_->get(), kSystemd, "/org/freedesktop/systemd1",
                         "org.freedesktop.systemd1.Manager", "LoadUnit", &error, &reply, "s",
                         unit.c_str()) >= 0 &&
      sd_bus_message_read(reply, "o", &path) >= 0 && path) {
    const std::string object = path;
    char* value = nullptr;
    if (sd_bus_get_property_string(bus_->get(), kSystemd, object.c_str(),
                                   "org.freedesktop.systemd1.Unit", "LoadState", &error,
                                   &value) >= 0 &&
        value)
      state = value;
    std::free(value);
  }
  if (state.empty()) state = error.message ? error.message : "no answer";
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  return state;
}

bool ReminderTimer::Arm(const std::vector<std::int64_t>& fireUnixMs) {
  if (!Bus()) return false;
  if (!bus_->HasOwner(kSystemd)) {
    SayOnce(
        "Reminders stay in the plan and are not shown: no systemd user manager on the "
        "session bus");
    return false;
  }
  const auto service = ReminderServiceText(setup_);
  if (!service || setup_.unitDir.empty()) {
    SayOnce(
        "Reminders stay in the plan and are not shown: the app's folders cannot be named in "
        "a systemd unit");
    return false;
  }
  const std::filesystem::path dir = setup_.unitDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  Result<void> written = WriteUnitFile(dir / serviceUnit_, *service);
  if (written) written = WriteUnitFile(dir / timerUnit_, ReminderTimerText(fireUnixMs));
  if (!written) {
    if (log_) log_("Cannot write the reminder timer into " + dir.string() + ": " + written.error());
    return false;
  }
  if (!CallManager("Reload", {})) return false;
  // A unit systemd refuses to load would leave a timer that never runs.
  for (const std::string& unit : {serviceUnit_, timerUnit_})
    if (const std::string state = LoadState(unit); state != "loaded") {
      if (log_)
        log_("Reminders stay in the plan and are not shown: systemd did not load " + unit + " (" +
             state + ")");
      return false;
    }
  const char* timer = timerUnit_.c_str();
  // The flags 0 and 1 ask for an enablement that outlasts a reboot and for existing links to be
  // replaced. A restart, unlike a start, makes a timer already running take up the new times.
  return CallManager("EnableUnitFiles",
                     [timer](sd_bus_message* m) {
                       return sd_bus_message_append(m, "asbb", 1, timer, 0, 1);
                     }) &&
         CallManager("RestartUnit", [timer](sd_bus_message* m) {
           return sd_bus_message_append(m, "ss", timer, "replace");
         });
}

void ReminderTimer::Disarm() {
  const std::filesystem::path dir = setup_.unitDir;
  std::error_code ec;
  // Checked before Bus, so no connection is opened when there is nothing to remove.
  if (setup_.unitDir.empty() || !std::filesystem::exists(dir / timerUnit_, ec)) return;
  const char* timer = timerUnit_.c_str();
  const bool bus = Bus() && bus_->HasOwner(kSystemd);
  // The timer is stopped and disabled while its unit file still exists; the reload after the
  // removal makes systemd drop the units. Without a bus the files are still removed.
  if (bus) {
    CallManager("StopUnit", [timer](sd_bus_message* m) {
      return sd_bus_message_append(m, "ss", timer, "replace");
    });
    CallManager("DisableUnitFiles", [timer](sd_bus_message* m) {
      return sd_bus_message_append(m, "asb", 1, timer, 0);
    });
  }
  std::filesystem::remove(dir / timerUnit_, ec);
  std::filesystem::remove(dir / serviceUnit_, ec);
  if (bus) CallManager("Reload", {});
}

}  // namespace eng
