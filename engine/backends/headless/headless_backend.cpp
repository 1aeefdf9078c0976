/*
 * Plays the device for a run without a window: a clock computed from engine time, and alert
 * dialogs kept as a stack that a driver can read and answer. ShowAlertDialog adds on top, Press
 * and Dismiss act on the top one, and DismissAlertDialog closes one by id at whatever depth.
 */
#include "engine/backends/headless/headless_backend.h"

#include <cmath>

namespace eng {

LocalDateTime VirtualClock::Now() const {
  // Until an engine's time is followed, only extraSeconds_ counts. Each reading starts from
  // launch_ again, so rounding does not add up.
  const double seconds = (time_ ? time_->unscaledTime : 0.0) + extraSeconds_;
  LocalDateTime t = launch_;
  t.utcTicks += static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond));
  return t;
}

int HeadlessBridge::ShowAlertDialog(const AlertDialogSpec& spec,
                                    std::function<void(int, DialogButton)> onButton,
                                    std::function<void(int)> onDismiss) {
  open_.push_back({nextId_, spec, std::move(onButton), std::move(onDismiss)});
  return nextId_++;
}

const AlertDialogSpec* HeadlessBridge::openDialog() const {
  return open_.empty() ? nullptr : &open_.back().spec;
}

bool HeadlessBridge::Press(DialogButton button) {
  if (open_.empty()) return false;
  const Open& d = open_.back();
  const auto& label = button == DialogButton::Positive   ? d.spec.positiveLabel
                      : button == DialogButton::Negative ? d.spec.negativeLabel
                                                         : d.spec.neutralLabel;
  if (!label) return false;
  // Taken off the stack before the callbacks run, so they can open or close other dialogs; d and
  // label must not be used from here on.
  Open dialog = std::move(open_.back());
  open_.pop_back();
  // The platform delivers the click first, then closes the dialog.
  if (dialog.onButton) dialog.onButton(dialog.id, button);
  if (dialog.onDismiss) dialog.onDismiss(dialog.id);
  return true;
}

void HeadlessBridge::DismissAlertDialog(int dialog) {
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (it->id != dialog) continue;
    Open closed = std::move(*it);
    open_.erase(it);
    // The callback may change open_, so the loop ends without touching it again.
    if (closed.onDismiss) closed.onDismiss(closed.id);
    return;
  }
}

bool HeadlessBridge::Dismiss() {
  if (open_.empty()) return false;
  Open dialog = std::move(open_.back());
  open_.pop_back();
  if (dialog.onDismiss) dialog.onDismiss(dialog.id);
  return true;
}

}  // namespace eng
