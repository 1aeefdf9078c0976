/*
 * Turns the reminders on or off through one stored number and redraws the switch from that same
 * number, so the picture follows the store.
 */
#include "notifications/reminder_switch.h"

#include "app/vorn_init.h"
#include "engine/scene/engine.h"
#include "notifications/local_notification.h"

bool ReminderSwitch::RemindersOn(const eng::PrefsStore& prefs) {
  // A missing key reads as 0, so reminders are on until somebody switches them off.
  return prefs.GetInt(prefs_keys::kReminders, 0) == 0;
}

void ReminderSwitch::OnEnable() {
  Show();
}

void ReminderSwitch::Toggle() {
  const bool on = !RemindersOn(engine().prefs());
  engine().prefs().SetInt(prefs_keys::kReminders, on ? 0 : 1);
  if (!on) LocalNotification::CancelAllNotifications(engine().bridge());
  if (on) engine().bridge().RequestNotificationPermission();
  Show();
}

void ReminderSwitch::Show() {
  if (Knob) Knob->sprite = RemindersOn(engine().prefs()) ? On : Off;
}
