#pragma once
#include <optional>
#include <vector>

#include <SDL_messagebox.h>

#include "engine/core/result.h"
#include "engine/platform/platform_bridge.h"

struct SDL_Window;

namespace eng {

// The buttons of the message box for a dialog, in the platform's order. Enter answers the
// positive button; Escape, the back key of the desktop, the negative one (else the neutral
// one), so it closes the box as the back key closes a dialog on a phone and never answers
// "Yes". A dialog without buttons gets one that only closes it.
inline constexpr int kMessageBoxCloseOnly = 100;
[[nodiscard]] std::vector<SDL_MessageBoxButtonData> MessageBoxButtons(const AlertDialogSpec& spec);

// Shows the dialog as a native message box on `window` (or on its own) and waits for it: the
// button pressed, nullopt when it was closed without one, or why no box could be shown.
[[nodiscard]] Result<std::optional<DialogButton>> AskInMessageBox(SDL_Window* window,
                                                                  const AlertDialogSpec& spec);

}  // namespace eng
