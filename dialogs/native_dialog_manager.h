#pragma once
#include <memory>
#include <vector>

#include "dialogs/alert_dialog.h"
#include "dialogs/dialog_display_options.h"

namespace eng {
class Engine;
}

// Shows native alert dialogs described by a `DialogDisplayOptions` record.
class NativeDialogManager {
 public:
  // Shows the dialog and returns at once. The record is read again when a button is pressed,
  // so changes made to it meanwhile take effect. Dismissing the dialog runs no action. The
  // result is the shown dialog (empty when there was nothing to show).
  static std::shared_ptr<dialogs::AlertDialog> Display(
      eng::Engine& engine, const std::shared_ptr<DialogDisplayOptions>& options);
  // The same through a given bridge, registered in a given registry.
  static std::shared_ptr<dialogs::AlertDialog> Display(
      eng::PlatformBridge& bridge, dialogs::DialogRegistry& registry,
      const std::shared_ptr<DialogDisplayOptions>& options);

  // The launch's registry, in the engine's context.
  [[nodiscard]] static dialogs::DialogRegistry& RegistryOf(eng::Engine& engine);
};

// The dialogs a screen has shown. They belong to it: when the screen goes, those still open
// close without an answer, so no action of a screen that is gone can run.
class ScreenDialogs {
 public:
  ScreenDialogs() = default;
  // A copy of a screen has shown nothing yet.
  ScreenDialogs(const ScreenDialogs&) {}
  ScreenDialogs& operator=(const ScreenDialogs&) = delete;
  ~ScreenDialogs() { CloseAll(); }

  void Keep(const std::shared_ptr<dialogs::AlertDialog>& dialog);
  void CloseAll();

 private:
  std::vector<std::weak_ptr<dialogs::AlertDialog>> shown_;
};
