/*
 * Shows native alert dialogs through the platform bridge and routes the platform's answers back to
 * their listeners. `Show` gives the bridge two callbacks that hold the table and the dialog
 * weakly; a click or a dismissal then finds its dialog in the table by id, under the mutex, and
 * runs the listener once the lock is released. An answer may come before `Show` knows the id, so
 * either `Show` or the click registers the dialog, whichever is first. A dismissal takes it out
 * again.
 */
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

DialogRegistry::DialogRegistry() : table_(std::make_shared<Table>()) {}

DialogRegistry::~DialogRegistry() {
  // The entries hold their dialogs; let go of them while no callback is inside.
  std::map<int, std::shared_ptr<AlertDialog>> left;
  {
    std::lock_guard lock(table_->mutex);
    // `left` is declared outside the locked block, so the dialogs it takes over are destroyed
    // after the unlock; a captured object whose destructor comes back to this table would
    // otherwise wait on a mutex its own thread holds.
    left.swap(table_->dialogs);
  }
}

std::shared_ptr<AlertDialog> DialogRegistry::Find(int id) const {
  std::lock_guard lock(table_->mutex);
  auto it = table_->dialogs.find(id);
  return it == table_->dialogs.end() ? nullptr : it->second;
}

std::size_t DialogRegistry::openCount() const {
  std::lock_guard lock(table_->mutex);
  return table_->dialogs.size();
}

std::shared_ptr<AlertDialog> AlertDialog::Builder::Show() {
  const std::weak_ptr<Table> table = registry_.table_;
  std::shared_ptr<AlertDialog> dialog(
      new AlertDialog(bridge_, table, spec_, negative_, positive_, neutral_));
  const std::weak_ptr<AlertDialog> shown = dialog;
  const int id = bridge_.ShowAlertDialog(
      spec_, [table, shown](int d, eng::DialogButton b) { DeliverClick(table, d, b, shown); },
      [table, shown](int d) { DeliverDismiss(table, d, shown); });
  // Locked only now: the bridge may call back from inside the call above, and the mutex is not
  // recursive. If a click has registered the dialog by then, or a dismissal has marked it,
  // adopting it does nothing.
  std::lock_guard lock(registry_.table_->mutex);
  AdoptLocked(*registry_.table_, id, dialog);
  return dialog;
}

AlertDialog::AlertDialog(eng::PlatformBridge& bridge, std::weak_ptr<Table> table,
                         eng::AlertDialogSpec spec, ButtonListener negative,
                         ButtonListener positive, ButtonListener neutral)
    : bridge_(&bridge),
      table_(std::move(table)),
      spec_(std::move(spec)),
      negative_(std::move(negative)),
      positive_(std::move(positive)),
      neutral_(std::move(neutral)) {}

void AlertDialog::AdoptLocked(Table& table, int id, const std::shared_ptr<AlertDialog>& shown) {
  // Both flags are needed: a dialog clicked and then dismissed inside the bridge call is no longer
  // registered, and only `dismissed_` keeps it from being entered again as open.
  if (!shown || shown->registered_ || shown->dismissed_) return;
  shown->id_ = id;
  shown->registered_ = true;
  // One wrapper per id: a platform that hands out an id again means the old dialog is gone.
  table.dialogs[id] = shown;
}

void AlertDialog::DeliverClick(const std::weak_ptr<Table>& weakTable, int id,
                               eng::DialogButton button, const std::weak_ptr<AlertDialog>& shown) {
  const std::shared_ptr<Table> table = weakTable.lock();
  if (!table) return;
  std::shared_ptr<AlertDialog> dialog;
  {
    std::lock_guard lock(table->mutex);
    // The click may be the first to bring the id; without this the lookup below would miss the
    // dialog.
    AdoptLocked(*table, id, shown.lock());
    if (auto it = table->dialogs.find(id); it != table->dialogs.end()) dialog = it->second;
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

void AlertDialog::DeliverDismiss(const std::weak_ptr<Table>& weakTable, int id,
                                 const std::weak_ptr<AlertDialog>& shown) {
  const std::shared_ptr<Table> table = weakTable.lock();
  if (!table) return;
  std::shared_ptr<AlertDialog> dialog;
  {
    std::lock_guard lock(table->mutex);
    if (auto it = table->dialogs.find(id); it != table->dialogs.end()) {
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
  if (const std::shared_ptr<Table> table = table_.lock()) {
    std::lock_guard lock(table->mutex);
    dismissed_ = true;
    if (registered_) {
      // The id may have passed to a newer dialog, whose entry has to stay.
      if (auto it = table->dialogs.find(id_);
          it != table->dialogs.end() && it->second.get() == this)
        table->dialogs.erase(it);
      registered_ = false;
    }
  } else {
    dismissed_ = true;
  }
  // The lock has ended with the block above, so the callback may use the registry.
  if (onDismiss) onDismiss(*this);
}

void AlertDialog::Dismiss() {
  const std::shared_ptr<Table> table = table_.lock();
  if (!table) return;
  int id = 0;
  {
    std::lock_guard lock(table->mutex);
    if (!registered_ || dismissed_) return;
    // The id is copied so that the bridge is called without the lock: if it reports the dismissal
    // before returning, `OnDismiss` takes the same mutex.
    id = id_;
  }
  // The platform closes it and reports the dismissal, which unregisters it.
  bridge_->DismissAlertDialog(id);
}

}  // namespace dialogs
