/*
 * Has systemd start the app's reminder delivery at each due time by way of a service and a timer
 * unit in the user's unit folder. Follow takes the due times and either arms or disarms. Arm
 * writes both units and then tells the user's systemd manager over the session bus; Disarm undoes
 * this. The bus is opened on first need, and without a bus or a manager no units are written.
 */
#include "engine/backends/sdl/reminder_timer.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/backends/sdl/session_bus.h"
#include "engine/temp_file.h"
#include "engine/utf8.h"

namespace eng {

namespace {

constexpr const char* kSystemd = "org.freedesktop.systemd1";

// Written whole or not at all: a half-written unit would be read by the next reload.
bool WriteUnitFile(const std::filesystem::path& path, const std::string& text, std::string& why) {
  RemoveDeadTempFiles(path.string());
  return ReplaceFile(path.string(), text, why);
}

}  // namespace

// Quotes one argument for an ExecStart line: 50% "a" becomes "50%% \"a\"". Control characters are
// refused, since a line break would end the setting, and so is text that is not UTF-8.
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

// Gives nullopt when the program path is not absolute or when some argument cannot be written in a
// unit; Arm then writes nothing.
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
    // Puts a space before each argument but the first: a quoted argument ends in a quote, so the
    // line ends in '=' only once.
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
  // One OnCalendar line for each time: 1500 ms gives second 2, while 2000 ms stays at 2. The text
  // names UTC, so the computer's time zone does not shift it.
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

// A variable that is unset or not an absolute path is passed over. With neither usable the result
// is empty, a value that Arm and Disarm both test for in unitDir.
std::string UserUnitDir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    return std::string(xdg) + "/systemd/user";
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::string(home) + "/.config/systemd/user";
  return {};
}

ReminderTimer::ReminderTimer(ReminderTimerSetup setup, LogFn log)
    : setup_(std::move(setup)), log_(std::move(log)) {}

ReminderTimer::~ReminderTimer() = default;

// One flag serves all the reasons, so only the first is logged. Failed writes and failed systemd
// calls do not come through here and are logged each time.
void ReminderTimer::SayOnce(const std::string& line) {
  if (said_) return;
  said_ = true;
  if (log_) log_(line);
}

SessionBus* ReminderTimer::Bus() {
  if (!busTried_) {
    // Set before the try, so a failed open is not repeated: later calls return null at once.
    busTried_ = true;
    std::string why;
    bus_ = SessionBus::Open(setup_.busAddress, &why);
    if (!bus_)
      SayOnce("Reminders stay in the plan and are not shown: no session bus (" + why + ")");
  }
  return bus_.get();
}

// Calls one method of the systemd manager and waits for the outcome. bus_ must be open, so callers
// go through Bus() first. `args` appends the arguments and returns a negative value on failure,
// which skips the call.
bool ReminderTimer::CallManager(const char* method,
                                const std::function<int(sd_bus_message*)>& args) {
  sd_bus_message* call = nullptr;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without the C compound literal
  int r = sd_bus_message_new_method_call(bus_->get(), &call, kSystemd, "/org/freedesktop/systemd1",
                                         "org.freedesktop.systemd1.Manager", method);
  if (r >= 0 && args) r = args(call);
  if (r >= 0) r = sd_bus_call(bus_->get(), call, 0, &error, nullptr);
  // error.message is set only when an error text came back; a failure to build or send the message
  // has just the errno in r.
  if (r < 0 && log_)
    log_(std::string("systemd could not ") + method +
         " for the reminders: " + (error.message ? error.message : std::strerror(-r)));
  sd_bus_error_free(&error);
  sd_bus_message_unref(call);
  return r >= 0;
}

void ReminderTimer::Follow(const std::vector<std::int64_t>& dueUnixMs) {
  if (followed_ && *followed_ == dueUnixMs) return;
  // Noted before the work, so the same times in the same order are not tried again, even if arming
  // failed. While nothing is noted yet, an empty plan still reaches Disarm, which removes units
  // left by an earlier run.
  followed_ = dueUnixMs;
  if (dueUnixMs.empty())
    Disarm();
  else
    Arm(dueUnixMs);
}

bool ReminderTimer::Arm(const std::vector<std::int64_t>& dueUnixMs) {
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
  std::string why;
  // If either write fails, systemd is told nothing.
  if (!WriteUnitFile(dir / kReminderServiceUnit, *service, why) ||
      !WriteUnitFile(dir / kReminderTimerUnit, ReminderTimerText(dueUnixMs), why)) {
    if (log_) log_("Cannot write the reminder timer into " + dir.string() + ": " + why);
    return false;
  }
  const char* timer = kReminderTimerUnit;
  // The order matters: the manager must reload before it knows the new files, and the restart
  // makes a timer that already runs take up the new times. The first failure ends the chain.
  return CallManager("Reload", {}) &&
         CallManager("EnableUnitFiles",
                     [timer](sd_bus_message* m) {
                       // An array goes in as its length and then its items: one unit name. The 0
                       // enables it lastingly rather than until the next boot; the 1 lets existing
                       // links be replaced.
                       return sd_bus_message_append(m, "asbb", 1, timer, 0, 1);
                     }) &&
         CallManager("RestartUnit", [timer](sd_bus_message* m) {
           return sd_bus_message_append(m, "ss", timer, "replace");
         });
}

void ReminderTimer::Disarm() {
  const std::filesystem::path dir = setup_.unitDir;
  std::error_code ec;
  // Without a timer file there is nothing to undo, and the bus need not be opened.
  if (setup_.unitDir.empty() || !std::filesystem::exists(dir / kReminderTimerUnit, ec)) return;
  const char* timer = kReminderTimerUnit;
  const bool bus = Bus() && bus_->HasOwner(kSystemd);
  if (bus) {
    // Stopping and disabling come first, while the unit files still exist. Their results are not
    // checked: the files are removed in any case, even when no manager could be reached.
    CallManager("StopUnit", [timer](sd_bus_message* m) {
      return sd_bus_message_append(m, "ss", timer, "replace");
    });
    CallManager("DisableUnitFiles", [timer](sd_bus_message* m) {
      return sd_bus_message_append(m, "asb", 1, timer, 0);
    });
  }
  std::filesystem::remove(dir / kReminderTimerUnit, ec);
  std::filesystem::remove(dir / kReminderServiceUnit, ec);
  // Makes the manager drop the units whose files are now gone.
  if (bus) CallManager("Reload", {});
}

}  // namespace eng
