/*
 * Answers the platform calls on a Linux desktop: web addresses go to a child process, alerts to a
 * message box, and plugin calls to the plan file. A written plan flows from FlushPlan through
 * FollowPlan to the reminder timer, which exists once DeliverPlan has run. CallStatic does not
 * flush, so the timer learns of a changed plan at the next FlushPlan.
 */
#include "engine/backends/linux/desktop_bridge.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/backends/sdl/message_box.h"
#include "engine/platform/web_address.h"

extern char** environ;

namespace eng {

// log is copied before it is moved into plan_; this relies on log_ being declared ahead of plan_.
DesktopBridge::DesktopBridge(std::string dataDir, LogFn log, NowFn now)
    : log_(log), plan_(std::move(dataDir), std::move(log), std::move(now)) {}

DesktopBridge::~DesktopBridge() {
  plan_.RetryFailedWrite();  // the last chance to save a plan whose write failed
  FlushPlan();
  ReapChildren();
}

void DesktopBridge::Log(const std::string& line) const {
  if (log_) log_(line);
}

void DesktopBridge::ReapChildren() {
  // With WNOHANG waitpid gives 0 for a child still running, which stays listed; a reaped pid or an
  // error (-1) drops the entry.
  std::erase_if(children_, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void DesktopBridge::OpenURL(const std::string& url) {
  ReapChildren();
  const auto target = WebAddressFor(url);
  if (!target) {
    Log("Not opening \"" + url + "\": only web addresses are opened on a desktop");
    return;
  }
  std::string program = "xdg-open";
  std::string arg = *target;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // No shell: the address reaches xdg-open as one argument, whatever it contains.
  const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log("Cannot open " + *target + ": " + std::strerror(rc));
    return;
  }
  children_.push_back(pid);
}

int DesktopBridge::ShowAlertDialog(const AlertDialogSpec& spec,
                                   std::function<void(int, DialogButton)> onButton,
                                   std::function<void(int)> onDismiss) {
  const int id = nextDialog_++;
  const Result<std::optional<DialogButton>> pressed = AskInMessageBox(window_, spec);
  if (!pressed)
    Log(std::string("Cannot show the dialog \"") + spec.title + "\": " + pressed.error());
  else if (*pressed && onButton)
    onButton(id, **pressed);
  // Runs after the button's callback, and also when no button was pressed or the box could not be
  // shown.
  if (onDismiss) onDismiss(id);
  return id;
}

void DesktopBridge::DeliverPlan(ReminderTimerSetup setup) {
  timer_ = std::make_unique<ReminderTimer>(std::move(setup), log_);
}

void DesktopBridge::FlushPlan() {
  if (const auto written = plan_.Flush()) FollowPlan(*written);
}

void DesktopBridge::FollowPlan(const std::vector<PlannedReminder>& plan) {
  // Until DeliverPlan is called the plan is written but not armed.
  if (!timer_) return;
  std::vector<std::int64_t> due;
  for (const PlannedReminder& r : plan) due.push_back(r.dueUnixMs);
  timer_->Follow(due, plan_.NowMs());
}

void DesktopBridge::RearmTimer() {
  FollowPlan(ReadPlan());
}

bool DesktopBridge::ReplacePlan(std::vector<PlannedReminder> plan) {
  plan_.Replace(std::move(plan));
  FlushPlan();
  return !plan_.pending();
}

void DesktopBridge::CallStatic(const std::string& className, const std::string& method,
                               const std::vector<BridgeArg>& args) {
  if (!plan_.Call(className, method, args))
    Log("No desktop answer for " + className + "." + method + "; ignored");
}

}  // namespace eng
