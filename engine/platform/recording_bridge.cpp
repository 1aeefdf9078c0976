/*
 * Stands between the app and a real PlatformBridge, and turns each call into a class, a method and
 * a list of typed arguments for the trace. Calls other than CallStatic have no such names of their
 * own, so fixed ones are given here. Results and callbacks of the inner bridge reach the caller
 * unchanged.
 */
#include "engine/platform/recording_bridge.h"

namespace eng {

// Both integer types share the number field, so the type tag is what tells them apart in the
// trace.
Json ArgToJson(const BridgeArg& a) {
  switch (a.type) {
    case BridgeArg::Type::Int32:
      return Json(Json::Object{{"type", "int"}, {"value", a.number}});
    case BridgeArg::Type::Int64:
      return Json(Json::Object{{"type", "long"}, {"value", a.number}});
    case BridgeArg::Type::String:
      return Json(Json::Object{{"type", "string"}, {"value", a.text}});
  }
  return {};
}

void RecordingBridge::Record(const std::string& cls, const std::string& method, Json::Array args) {
  trace_.Emit("bridge", {{"class", cls}, {"method", method}, {"args", Json(std::move(args))}});
}

void RecordingBridge::CallStatic(const std::string& className, const std::string& method,
                                 const std::vector<BridgeArg>& args) {
  Json::Array list;
  for (const auto& a : args) list.push_back(ArgToJson(a));
  // Recorded before the call, so the trace keeps the order even if the inner bridge emits events
  // itself.
  Record(className, method, std::move(list));
  inner_.CallStatic(className, method, args);
}

void RecordingBridge::OpenURL(const std::string& url) {
  Record("Application", "OpenURL", {ArgToJson(BridgeArg::String(url))});
  inner_.OpenURL(url);
}

std::vector<std::string> RecordingBridge::InstalledPackages() {
  // The 0 exists only in the trace; the inner call takes no argument.
  Record("android.content.pm.PackageManager", "getInstalledPackages",
         {ArgToJson(BridgeArg::Int32(0))});
  return inner_.InstalledPackages();
}

int RecordingBridge::ShowAlertDialog(const AlertDialogSpec& spec,
                                     std::function<void(int, DialogButton)> onButton,
                                     std::function<void(int)> onDismiss) {
  Json::Array args{ArgToJson(BridgeArg::String(spec.title)),
                   ArgToJson(BridgeArg::String(spec.message))};
  // Negative comes before positive here, unlike in the spec. A label that is not set still takes
  // its place as an empty value, so the list has five entries for every dialog.
  for (const auto* label : {&spec.negativeLabel, &spec.positiveLabel, &spec.neutralLabel})
    args.push_back(*label ? ArgToJson(BridgeArg::String(**label)) : Json());
  Record("android.app.AlertDialog$Builder", "show", std::move(args));
  return inner_.ShowAlertDialog(spec, std::move(onButton), std::move(onDismiss));
}

void RecordingBridge::DismissAlertDialog(int dialog) {
  Record("android.app.AlertDialog", "dismiss", {ArgToJson(BridgeArg::Int32(dialog))});
  inner_.DismissAlertDialog(dialog);
}

void RecordingBridge::RequestNotificationPermission() {
  Record("Notifications", "RequestPermission", {});
  inner_.RequestNotificationPermission();
}

}  // namespace eng
