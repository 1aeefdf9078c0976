#pragma once
#include <memory>

#include "dialogs/dialog_display_options.h"

namespace eng {
class PlatformBridge;
}

// Shows native alert dialogs described by a `DialogDisplayOptions` record.
class NativeDialogManager {
 public:
  // Shows the dialog and returns at once. The record is read again when a button is pressed,
  // so changes made to it meanwhile take effect. Dismissing the dialog runs no action.
  static void Display(eng::PlatformBridge& bridge,
                      const std::shared_ptr<DialogDisplayOptions>& options);
};
