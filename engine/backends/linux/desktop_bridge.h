#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/linux/reminder_timer.h"
#include "engine/platform/platform_bridge.h"
#include "engine/platform/reminder_plan_file.h"

struct SDL_Window;

namespace eng {

// The Linux desktop's answers to the platform calls: the browser (xdg-open) for URLs, a native
// message box for alerts, and for the notification plugin a reminder plan kept in
// <data>/reminders.tsv, which a per-user systemd timer delivers to the desktop's notification
// service once that is asked for (DeliverPlan).
class DesktopBridge : public PlatformBridge {
 public:
  using LogFn = ReminderPlanFile::LogFn;
  using NowFn = ReminderPlanFile::NowFn;

  explicit DesktopBridge(std::string dataDir, LogFn log = {}, NowFn now = {});
  ~DesktopBridge() override;
  DesktopBridge(const DesktopBridge&) = delete;
  DesktopBridge& operator=(const DesktopBridge&) = delete;

  // Message boxes sit on this window when set.
  void SetWindow(SDL_Window* window) { window_ = window; }
  // From now on every written plan also arms (or, when empty, removes) the reminder timer.
  void DeliverPlan(ReminderTimerSetup setup);

  void CallStatic(const std::string& className, const std::string& method,
                  const std::vector<BridgeArg>& args) override;
  void OpenURL(const std::string& url) override;
  [[nodiscard]] std::vector<std::string> InstalledPackages() override { return {}; }
  int ShowAlertDialog(const AlertDialogSpec& spec, std::function<void(int, DialogButton)> onButton,
                      std::function<void(int)> onDismiss) override;
  // A message box is answered before the app runs on: there is none left to close.
  void DismissAlertDialog(int) override {}

  [[nodiscard]] std::string planPath() const { return plan_.path(); }
  // The plan as it stands, written or not (ReminderPlanFile::Read).
  [[nodiscard]] std::vector<PlannedReminder> ReadPlan() const { return plan_.Read(); }
  // Writes the plan if it changed since the last write (ReminderPlanFile::Flush), and hands what
  // was written to the reminder timer.
  void FlushPlan();
  // Makes `plan` the plan and writes it now; false, with the reason logged, when it could not
  // be written (the plan is then kept for the next try).
  bool ReplacePlan(std::vector<PlannedReminder> plan);
  // Hands the plan as it stands to the reminder timer again (as from now: due times already
  // past fire now, or when the quiet hours end).
  void RearmTimer();

 private:
  void FollowPlan(const std::vector<PlannedReminder>& plan);
  void ReapChildren();
  void Log(const std::string& line) const;

  LogFn log_;
  ReminderPlanFile plan_;
  SDL_Window* window_ = nullptr;
  int nextDialog_ = 1;
  std::vector<int> children_;  // xdg-open processes not yet reaped
  std::unique_ptr<ReminderTimer> timer_;
};

}  // namespace eng
