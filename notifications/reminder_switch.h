#pragma once
#include "engine/io/prefs_store.h"
#include "engine/scene/component.h"
#include "engine/scene/ui.h"

// The parent's switch for the reminders, kept in the store like the sound switches (0 on, any
// other value off). Off cancels every planned reminder at once; on plans them again the next
// time the app leaves the screen, and asks the platform for leave to notify where it needs it.
class ReminderSwitch : public eng::Component {
  VORN_COMPONENT(ReminderSwitch)
  eng::Ref<eng::Image> Knob;  // the switch picture
  eng::Sprite On, Off;

  void OnEnable() override;
  void Toggle();

  [[nodiscard]] static bool RemindersOn(const eng::PrefsStore& prefs);

 private:
  void Show();
};
