#include "dialogs/alert_dialog.h"

#include <utility>

namespace dialogs {

AlertDialog::Builder& AlertDialog::Builder::SetTitle(std::string title) {
  spec_.title = std::move(title);
  return *this;
}

AlertDialog::Builder& AlertDialog::Builder::SetMessage(std::string message) {
  spec_.message = std::move(message);
  return *this;
}

AlertDialog::Builder& AlertDialog::Builder::SetNegativeButton(std::string label,
                                                              ButtonListener listener) {
  spec_.negativeLabel = std::move(label);
  negative_ = std::move(listener);
  return *this;
}

AlertDialog::Builder& AlertDialog::Builder::SetPositiveButton(std::string label,
                                                              ButtonListener listener) {
  spec_.positiveLabel = std::move(label);
  positive_ = std::move(listener);
  return *this;
}

AlertDialog::Builder& AlertDialog::Builder::SetNeutralButton(std::string label,
                                                             ButtonListener listener) {
  spec_.neutralLabel = std::move(label);
  neutral_ = std::move(listener);
  return *this;
}

std::shared_ptr<AlertDialog> AlertDialog::Builder::Show() {
  std::shared_ptr<AlertDialog> dialog(
      new AlertDialog(bridge_, spec_, negative_, positive_, neutral_));
  const std::weak_ptr<AlertDialog> shown = dialog;
  const int id = bridge_.ShowAlertDialog(
      spec_, [shown](int d, eng::DialogButton b) { DeliverClick(d, b, shown); },
      [shown](int d) { DeliverDismiss(d, shown); });
  std::lock_guard lock(mutex_);
  AdoptLocked(id, dialog);
  return dialog;
}

AlertDialog::AlertDialog(eng::PlatformBridge& bridge, eng::AlertDialogSpec spec,
                         ButtonListener negative, ButtonListener positive, ButtonListener neutral)
    : bridge_(&bridge),
      spec_(std::move(spec)),
      negative_(std::move(negative)),
      positive_(std::move(positive)),
      neutral_(std::move(neutral)) {}

void AlertDialog::AdoptLocked(int id, const std::shared_ptr<AlertDialog>& shown) {
  if (!shown || shown->registered_ || shown->dismissed_) return;
  shown->id_ = id;
  shown->registered_ = true;
  // One wrapper per id: a platform that hands out an id again means the old dialog is gone.
  dialogs_[id] = shown;
}

void AlertDialog::DeliverClick(int id, eng::DialogButton button,
                               const std::weak_ptr<AlertDialog>& shown) {
  std::shared_ptr<AlertDialog> dialog;
  {
    std::lock_guard lock(mutex_);
    AdoptLocked(id, shown.lock());
    if (auto it = dialogs_.find(id); it != dialogs_.end()) dialog = it->second;
  }
  if (!dialog) return;
  // Run outside the lock: an action may show another dialog.
  switch (button) {
    case eng::DialogButton::Positive:
      if (dialog->positive_) dialog->positive_(*dialog, kButtonPositive);
      break;
    case eng::DialogButton::Negative:
      if (dialog->negative_) dialog->negative_(*dialog, kButtonNegative);
      break;
    case eng::DialogButton::Neutral:
      if (dialog->neutral_) dialog->neutral_(*dialog, kButtonNeutral);
      break;
  }
}

void AlertDialog::DeliverDismiss(int id, const std::weak_ptr<AlertDialog>& shown) {
  std::shared_ptr<AlertDialog> dialog;
  {
    std::lock_guard lock(mutex_);
    if (auto it = dialogs_.find(id); it != dialogs_.end()) {
      dialog = it->second;
    } else if (auto s = shown.lock(); s && !s->registered_) {
      // Dismissed before the bridge returned: it never enters the registry.
      s->dismissed_ = true;
      dialog = s;
    }
  }
  if (dialog) dialog->OnDismiss();
}

void AlertDialog::OnDismiss() {
  {
    std::lock_guard lock(mutex_);
    dismissed_ = true;
    if (registered_) {
      if (auto it = dialogs_.find(id_); it != dialogs_.end() && it->second.get() == this)
        dialogs_.erase(it);
      registered_ = false;
    }
  }
  if (onDismiss) onDismiss(*this);
}

void AlertDialog::Dismiss() {
  int id = 0;
  {
    std::lock_guard lock(mutex_);
    if (!registered_ || dismissed_) return;
    id = id_;
  }
  // The platform closes it and reports the dismissal, which unregisters it.
  bridge_->DismissAlertDialog(id);
}

std::shared_ptr<AlertDialog> AlertDialog::Find(int id) {
  std::lock_guard lock(mutex_);
  auto it = dialogs_.find(id);
  return it == dialogs_.end() ? nullptr : it->second;
}

std::size_t AlertDialog::openCount() {
  std::lock_guard lock(mutex_);
  return dialogs_.size();
}

}  // namespace dialogs
