#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/platform_bridge.h"

namespace dialogs {

// The platform's button codes, handed to the listeners untouched.
inline constexpr int kButtonPositive = -1;
inline constexpr int kButtonNegative = -2;
inline constexpr int kButtonNeutral = -3;

class AlertDialog;

// The open dialogs of one launch, under the ids the platform gave them. A click is routed
// through it, so a click for a dialog that is no longer registered, or that comes after the
// launch has ended, runs nothing.
class DialogRegistry {
 public:
  DialogRegistry();
  ~DialogRegistry();
  DialogRegistry(const DialogRegistry&) = delete;
  DialogRegistry& operator=(const DialogRegistry&) = delete;

  [[nodiscard]] std::shared_ptr<AlertDialog> Find(int id) const;
  [[nodiscard]] std::size_t openCount() const;

 private:
  friend class AlertDialog;
  // Shared with the platform's callbacks, which may outlive the registry (they hold it weakly)
  // and may call from another thread than the one that showed the dialog.
  struct Table {
    std::mutex mutex;
    std::map<int, std::shared_ptr<AlertDialog>> dialogs;
  };
  std::shared_ptr<Table> table_;
};

// One shown native dialog, registered in the registry it was shown with.
class AlertDialog {
 public:
  using ButtonListener = std::function<void(AlertDialog& dialog, int which)>;

  // Collects the texts and buttons of one dialog and shows it through the bridge.
  class Builder {
   public:
    Builder(eng::PlatformBridge& bridge, DialogRegistry& registry)
        : bridge_(bridge), registry_(registry) {}
    Builder& SetTitle(std::string title);
    Builder& SetMessage(std::string message);
    Builder& SetNegativeButton(std::string label, ButtonListener listener);
    Builder& SetPositiveButton(std::string label, ButtonListener listener);
    Builder& SetNeutralButton(std::string label, ButtonListener listener);
    // Shows the dialog and registers it; the platform may already have answered (a blocking
    // message box does), and then it is not registered at all.
    std::shared_ptr<AlertDialog> Show();

   private:
    eng::PlatformBridge& bridge_;
    DialogRegistry& registry_;
    eng::AlertDialogSpec spec_;
    ButtonListener negative_, positive_, neutral_;
  };

  AlertDialog(const AlertDialog&) = delete;
  AlertDialog& operator=(const AlertDialog&) = delete;

  [[nodiscard]] int id() const { return id_; }
  [[nodiscard]] const eng::AlertDialogSpec& spec() const { return spec_; }
  // Called after the dialog has been dismissed, for any reason.
  std::function<void(AlertDialog&)> onDismiss;
  // Closes the dialog if it is still shown, pressing none of its buttons.
  void Dismiss();

 private:
  using Table = DialogRegistry::Table;
  AlertDialog(eng::PlatformBridge& bridge, std::weak_ptr<Table> table, eng::AlertDialogSpec spec,
              ButtonListener negative, ButtonListener positive, ButtonListener neutral);

  // The platform's side: a click on dialog `id`, then its dismissal. `shown` is the dialog the
  // call belongs to, used only while it has no id yet.
  static void DeliverClick(const std::weak_ptr<Table>& table, int id, eng::DialogButton button,
                           const std::weak_ptr<AlertDialog>& shown);
  static void DeliverDismiss(const std::weak_ptr<Table>& table, int id,
                             const std::weak_ptr<AlertDialog>& shown);
  // Registers `shown` under `id` unless it is registered or gone already. Call with the lock.
  static void AdoptLocked(Table& table, int id, const std::shared_ptr<AlertDialog>& shown);
  void OnDismiss();

  eng::PlatformBridge* bridge_;
  std::weak_ptr<Table> table_;
  eng::AlertDialogSpec spec_;
  ButtonListener negative_, positive_, neutral_;
  int id_ = 0;
  bool registered_ = false;
  bool dismissed_ = false;
};

}  // namespace dialogs
