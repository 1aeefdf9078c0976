#include "dialogs/native_dialog_manager.h"

#include "dialogs/alert_dialog.h"

namespace {
using Action = std::function<void()> DialogDisplayOptions::*;

dialogs::AlertDialog::ButtonListener RunAction(std::shared_ptr<DialogDisplayOptions> options,
                                               Action action) {
  return [options = std::move(options), action](dialogs::AlertDialog&, int) {
    const std::function<void()>& fn = (*options).*action;
    if (fn) fn();
  };
}
}  // namespace

void NativeDialogManager::Display(eng::PlatformBridge& bridge,
                                  const std::shared_ptr<DialogDisplayOptions>& options) {
  if (!options) return;
  dialogs::AlertDialog::Builder builder(bridge);
  builder.SetTitle(options->title).SetMessage(options->message);
  // Roles in the platform's order; it lays the buttons out by role anyway.
  if (options->negativeLabel)
    builder.SetNegativeButton(*options->negativeLabel,
                              RunAction(options, &DialogDisplayOptions::onNegative));
  if (options->positiveLabel)
    builder.SetPositiveButton(*options->positiveLabel,
                              RunAction(options, &DialogDisplayOptions::onPositive));
  if (options->neutralLabel)
    builder.SetNeutralButton(*options->neutralLabel,
                             RunAction(options, &DialogDisplayOptions::onNeutral));
  builder.Show();
}
