/*
 * Declares a bridge that wraps another one behind the same interface, so a caller needs no change
 * to have its calls traced.
 */
#pragma once
#include "engine/core/trace.h"
#include "engine/platform/platform_bridge.h"

namespace eng {

// Passes every platform call on and reports it as a "bridge" trace event first.
class RecordingBridge : public PlatformBridge {
 public:
  // Both are kept as references, so the inner bridge and the trace must outlive this object.
  RecordingBridge(PlatformBridge& inner, Trace& trace) : inner_(inner), trace_(trace) {}
  void CallStatic(const std::string& className, const std::string& method,
                  const std::vector<BridgeArg>& args) override;
  void OpenURL(const std::string& url) override;
  [[nodiscard]] std::vector<std::string> InstalledPackages() override;
  int ShowAlertDialog(const AlertDialogSpec& spec, std::function<void(int, DialogButton)> onButton,
                      std::function<void(int)> onDismiss) override;
  void DismissAlertDialog(int dialog) override;
  void RequestNotificationPermission() override;

 private:
  // Takes the arguments by value, so a list built for the call can be moved in.
  void Record(const std::string& cls, const std::string& method, Json::Array args);
  PlatformBridge& inner_;
  Trace& trace_;
};

[[nodiscard]] Json ArgToJson(const BridgeArg& a);

}  // namespace eng
