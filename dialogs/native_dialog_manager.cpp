/*
 * Turns a record of texts and actions into a native dialog, and closes the dialogs a screen has
 * shown. Each button's listener shares the record and keeps a pointer to the member with its
 * action, which it looks up only at the click. The screen's list is weak and keeps no dialog
 * alive.
 */
#include "dialogs/native_dialog_manager.h"

#include <utility>

#include "engine/scene/engine.h"

namespace {
using Action = std::function<void()> DialogDisplayOptions::*;

dialogs::AlertDialog::ButtonListener RunAction(std::shared_ptr<DialogDisplayOptions> options,
                                               Action action) {
  return [options = std::move(options), action](dialogs::AlertDialog&, int) {
    const std::function<void()>& fn = (*options).*action;
    // A button may have a label and no action; pressing it then runs nothing.
    if (fn) fn();
  };
}
}  // namespace

dialogs::DialogRegistry& NativeDialogManager::RegistryOf(eng::Engine& engine) {
  return engine.context().Get<dialogs::DialogRegistry>();
}

std::shared_ptr<dialogs::AlertDialog> NativeDialogManager::Display(
    eng::Engine& engine, const std::shared_ptr<DialogDisplayOptions>& options) {
  return Display(engine.bridge(), RegistryOf(engine), options);
}

std::shared_ptr<dialogs::AlertDialog> NativeDialogManager::Display(
    eng::PlatformBridge& bridge, dialogs::DialogRegistry& registry,
    const std::shared_ptr<DialogDisplayOptions>& options) {
  if (!options) return nullptr;
  dialogs::AlertDialog::Builder builder(bridge, registry);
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
  return builder.Show();
}

void ScreenDialogs::Keep(const std::shared_ptr<dialogs::AlertDialog>& dialog) {
  // Entries of dialogs that are gone are dropped here, so the list does not grow with every dialog
  // shown.
  std::erase_if(shown_, [](const auto& d) { return d.expired(); });
  if (dialog) shown_.emplace_back(dialog);
}

void ScreenDialogs::CloseAll() {
  // The list is emptied first: a dismissal can run `onDismiss`, and a callback that reaches `Keep`
  // or `CloseAll` would otherwise change the vector under this loop.
  for (auto& d : std::exchange(shown_, {}))
    if (auto dialog = d.lock()) dialog->Dismiss();
}
