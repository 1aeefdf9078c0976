#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform_bridge.h"
#include "engine/platform/reminder_plan_file.h"

// The browser's answers to the platform calls. Links open in a new tab with no opener, and only
// the app's own fixed addresses; alerts are drawn in the page with the same roles and answers;
// the reminder plan is kept in the data folder as on the desktop, and the page's service worker
// shows what falls due (web/page/sw.js.in) where the browser lets it.
class WebBridge : public eng::PlatformBridge {
 public:
  using LogFn = eng::ReminderPlanFile::LogFn;
  // `allowedUrls`: the addresses the app may open, as the app asks for them.
  WebBridge(std::string dataDir, const std::vector<std::string>& allowedUrls, LogFn log);
  ~WebBridge() override;
  WebBridge(const WebBridge&) = delete;
  WebBridge& operator=(const WebBridge&) = delete;

  void CallStatic(const std::string& className, const std::string& method,
                  const std::vector<eng::BridgeArg>& args) override;
  void OpenURL(const std::string& url) override;
  [[nodiscard]] std::vector<std::string> InstalledPackages() override { return {}; }
  // The page asks the browser for leave to notify and says what this browser can deliver.
  void RequestNotificationPermission() override;
  int ShowAlertDialog(const eng::AlertDialogSpec& spec,
                      std::function<void(int, eng::DialogButton)> onButton,
                      std::function<void(int)> onDismiss) override;
  // The page's dialogs are closed by their own answer only.
  void DismissAlertDialog(int) override {}

  // Writes the plan if it changed since the last write (the page then persists the folder).
  void FlushPlan() { (void)plan_.Flush(); }
  // The service worker has shown the reminder planned as `id` for `dueUnixMs`: it leaves the
  // plan here too (a reminder planned anew under the same id stays).
  void TakeDelivered(int id, std::int64_t dueUnixMs);

  // The page's answer to dialog `id`: a button, or nullopt when it was dismissed.
  void Answer(int id, std::optional<eng::DialogButton> button);
  [[nodiscard]] bool dialogOpen() const { return !open_.empty(); }

 private:
  struct OpenDialog {
    std::function<void(int, eng::DialogButton)> onButton;
    std::function<void(int)> onDismiss;
  };
  LogFn log_;
  eng::ReminderPlanFile plan_;
  std::vector<std::string> allowed_;  // as the browser opens them
  std::map<int, OpenDialog> open_;
  int nextDialog_ = 1;
};
