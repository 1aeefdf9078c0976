#include "desktop/reminder_delivery.h"

#include <spawn.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/backends/linux/desktop_bridge.h"
#include "engine/backends/linux/desktop_notices.h"
#include "engine/backends/linux/session_bus.h"

extern char** environ;

namespace {

constexpr const char* kAppName = "99 Names of Allah";

}  // namespace

int DeliverDueReminders(const DeliveryOptions& o) {
  auto log = [&](const std::string& line) {
    if (o.log) o.log(line);
  };
  eng::DesktopBridge bridge(o.dataDir, o.log, o.now);
  if (o.timer) bridge.DeliverPlan(*o.timer);
  const std::int64_t now = o.now ? o.now()
                                 : std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
  const std::vector<eng::PlannedReminder> plan = bridge.ReadPlan();
  std::vector<eng::PlannedReminder> due, left;
  for (const eng::PlannedReminder& r : plan) (r.dueUnixMs <= now ? due : left).push_back(r);
  if (due.empty()) return 0;
  // Checked at the moment of showing, in the zone in force now: a zone changed since the timer
  // was armed, or a timer armed by an older version, shows nothing at night either.
  if (eng::InQuietHours(now, o.utcOffsetMinutes)) {
    log("The due reminders wait until 08:00: it is night where the computer is");
    bridge.RearmTimer();
    return 0;
  }
  eng::Result<std::unique_ptr<eng::SessionBus>> opened = eng::SessionBus::Open(o.busAddress);
  if (!opened) {
    log("The due reminders stay in the plan: no session bus (" + opened.error() + ")");
    return 0;
  }
  const std::unique_ptr<eng::SessionBus> bus = std::move(opened).value();
  // Shown once: older ones that fell due meanwhile are not shown after it. They leave the plan
  // before it is shown, since one that cannot leave it (a read-only or full folder) would be
  // shown again at every delivery.
  const auto latest = std::max_element(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a.dueUnixMs < b.dueUnixMs;
  });
  if (!bridge.ReplacePlan(left)) {
    log("The due reminders stay in the plan and are not shown: the plan cannot be changed");
    return 0;
  }
  eng::NoticeWatch watch(*bus);
  const std::set<std::string> service = watch.Capabilities();
  eng::DesktopNotice notice;
  notice.appName = kAppName;
  notice.title = latest->title;
  notice.body = eng::NoticeBodyText(latest->message, service.count("body-markup") > 0);
  std::error_code ec;
  const auto icon =
      std::filesystem::absolute(std::filesystem::path(o.assetDir) / "art" / "app_icon.png", ec);
  if (!ec && std::filesystem::exists(icon, ec)) notice.iconPath = icon.string();
  notice.openLabel = "Open";
  notice.desktopEntry = "vorn-names";
  if (const eng::Result<std::uint32_t> shown = watch.Show(notice); !shown) {
    log("The due reminders stay in the plan: the notification service did not answer (" +
        shown.error() + ")");
    (void)bridge.ReplacePlan(plan);
    return 0;
  }
  log("Reminder " + std::to_string(latest->id) + " shown: " + latest->message);
  if (service.count("actions") > 0) watch.WaitForAnswers(o.answerWait, o.openApp);
  return 0;
}

void OpenAppFromReminder(const std::string& program, const std::string& dataDir,
                         const std::string& assetDir, const std::string& busAddress,
                         const std::function<void(const std::string&)>& log) {
  std::vector<std::string> args = {program, "--data-dir", dataDir, "--asset-dir", assetDir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // No shell: each path reaches the app as one argument.
  if (const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
      rc != 0) {
    if (log) log("Cannot open the app: " + std::string(std::strerror(rc)));
    return;
  }
  eng::Result<std::unique_ptr<eng::SessionBus>> opened = eng::SessionBus::Open(busAddress);
  if (!opened) return;
  const std::unique_ptr<eng::SessionBus> bus = std::move(opened).value();
  const std::string unit = "vorn-names-" + std::to_string(pid) + ".scope";
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without the C compound literal
  const int r =
      sd_bus_call_method(bus->get(), "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                         "org.freedesktop.systemd1.Manager", "StartTransientUnit", &error, nullptr,
                         "ssa(sv)a(sa(sv))", unit.c_str(), "fail", 2, "PIDs", "au", 1,
                         static_cast<std::uint32_t>(pid), "Description", "s", kAppName, 0);
  if (r < 0 && log)
    log("The app opened from a reminder stays with the reminder service: " +
        std::string(error.message ? error.message : std::strerror(-r)));
  sd_bus_error_free(&error);
}
