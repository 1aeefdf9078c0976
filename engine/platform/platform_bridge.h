#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// One argument of a call into the platform, with the wire type it travels as.
struct BridgeArg {
  enum class Type { Int32, Int64, String };
  Type type = Type::Int32;
  std::int64_t number = 0;
  std::string text;

  static BridgeArg Int32(std::int32_t v) { return {Type::Int32, v, {}}; }
  static BridgeArg Int64(std::int64_t v) { return {Type::Int64, v, {}}; }
  static BridgeArg String(std::string s) { return {Type::String, 0, std::move(s)}; }
};

enum class DialogButton { Positive, Negative, Neutral };

struct AlertDialogSpec {
  std::string title;
  std::string message;
  std::optional<std::string> positiveLabel, negativeLabel, neutralLabel;
};

// The calls the app makes into the platform around it (on Android: through JNI). The headless
// backend records every call; the desktop answers with real parts where it has them.
class PlatformBridge {
 public:
  virtual ~PlatformBridge() = default;
  // A static method of a platform class, e.g. the notification plugin's "SetNotification".
  virtual void CallStatic(const std::string& className, const std::string& method,
                          const std::vector<BridgeArg>& args) = 0;
  virtual void OpenURL(const std::string& url) = 0;
  [[nodiscard]] virtual std::vector<std::string> InstalledPackages() = 0;
  // Shows a native alert; `onButton` runs for a pressed button, `onDismiss` after the dialog
  // closes for any reason. Returns the dialog's id.
  virtual int ShowAlertDialog(const AlertDialogSpec& spec,
                              std::function<void(int dialog, DialogButton)> onButton,
                              std::function<void(int dialog)> onDismiss) = 0;
  // Closes a shown alert without pressing any of its buttons; its `onDismiss` runs. Nothing for
  // a dialog that is closed already.
  virtual void DismissAlertDialog(int dialog) = 0;
  // A grown-up has turned the reminders on: where the platform shows notifications only with
  // the user's leave (a browser, a newer Android), it asks for it now. Nothing elsewhere.
  virtual void RequestNotificationPermission() {}
};

}  // namespace eng
