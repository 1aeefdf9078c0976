/*
 * Turns a dialog description into an SDL message box and its outcome into a DialogButton.
 * AskInMessageBox blocks until the box is closed and keeps three results apart: a button, no
 * button, and a box that could not be shown.
 */
#include "engine/backends/sdl/message_box.h"

#include <SDL.h>

namespace eng {

std::vector<SDL_MessageBoxButtonData> MessageBoxButtons(const AlertDialogSpec& spec) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  auto add = [&](const std::optional<std::string>& label, DialogButton b, Uint32 flags) {
    // The id is the enum value, which AskInMessageBox casts back. The text is borrowed from
    // `spec`, so the spec must outlive the list.
    if (label) buttons.push_back({flags, static_cast<int>(b), label->c_str()});
  };
  add(spec.negativeLabel, DialogButton::Negative, escape);
  add(spec.positiveLabel, DialogButton::Positive, SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
  // The neutral button answers Escape only if no negative one does.
  add(spec.neutralLabel, DialogButton::Neutral, spec.negativeLabel ? 0 : escape);
  if (buttons.empty())
    buttons.push_back(
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | escape, kMessageBoxCloseOnly, "OK"});
  return buttons;
}

Result<std::optional<DialogButton>> AskInMessageBox(SDL_Window* window,
                                                    const AlertDialogSpec& spec) {
  const std::vector<SDL_MessageBoxButtonData> buttons = MessageBoxButtons(spec);
  const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                window,
                                spec.title.c_str(),
                                spec.message.c_str(),
                                static_cast<int>(buttons.size()),
                                buttons.data(),
                                nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return Failure{SDL_GetError()};
  // A negative id means the box was closed without a button; the lone "OK" counts as the same,
  // since the dialog asked for no such button.
  if (pressed < 0 || pressed == kMessageBoxCloseOnly) return std::optional<DialogButton>();
  return std::optional<DialogButton>(static_cast<DialogButton>(pressed));
}

}  // namespace eng
