/*
 * Plans the reminders in one pass: starting, pausing and quitting all lead to Replan, which resets
 * the delay, checks the reminder switch, cancels the old ids and plans new ones. Resuming just
 * cancels. The texts are chosen while planning, so a change of language shows after the next
 * replan.
 */
#include "notifications/notification_handler.h"

#include "app/vorn_init.h"
#include "engine/scene/engine.h"
#include "notifications/reminder_switch.h"

namespace {

struct Texts {
  const char* english;
  const char* malay;
};

// One entry per draw: the 99 Names question twice and the mini game three times weigh them.
constexpr Texts kTexts[8] = {
    {"Follow us \"Vellumo Toylume\" on Facebook",
     "Ikuti perkembangan \"Vellumo Toylume\" di Facebook"},
    {"Download Zandoo in AppStore and GooglePlay", "Muat turun Zandoo di AppStore dan GooglePlay"},
    {"Download Pellavi in AppStore and GooglePlay",
     "Muat turun Pellavi di AppStore dan GooglePlay"},
    {"Have you remember all 99 Names of Allah?", "Anda sudah mengenal kesemua nama-nama Allah?"},
    {"Have you remember all 99 Names of Allah?", "Anda sudah mengenal kesemua nama-nama Allah?"},
    {"Have you try the mini game? Try now and learn",
     "Sudah cuba permainan mini kami? Jom cuba sekarang"},
    {"Have you try the mini game? Try now and learn",
     "Sudah cuba permainan mini kami? Jom cuba sekarang"},
    {"Have you try the mini game? Try now and learn",
     "Sudah cuba permainan mini kami? Jom cuba sekarang"},
};

}  // namespace

const char* NotificationHandler::Text(int row, bool english) {
  // A row outside 0 to 7 falls back to row 0, so the table is not read out of bounds.
  const Texts& t = kTexts[row >= 0 && row < 8 ? row : 0];
  return english ? t.english : t.malay;
}

void NotificationHandler::Start() {
  // The object has to outlive its scene, or later pause and quit events would not reach it.
  engine().DontDestroyOnLoad(gameObject());
  Replan();
}

void NotificationHandler::OnApplicationPause(bool paused) {
  if (paused)
    Replan();
  else
    CancelEvery();  // nothing is pending while the user is in the app
}

void NotificationHandler::OnApplicationQuit() {
  Replan();
}

// Without the reset, a second pass would start where the first ended, at 93 instead of 3.
void NotificationHandler::Replan() {
  // Every plan is the same series, timed from now.
  Repeatday = Rate;
  if (!ReminderSwitch::RemindersOn(engine().prefs())) {
    CancelEvery();  // a parent switched them off
    return;
  }
  SetNotifications();
}

void NotificationHandler::CancelEvery() {
  // Goes id by id, so the request covers this series alone and not notifications under other ids.
  for (std::int32_t id = 0; id < duration; ++id)
    LocalNotification::CancelNotification(engine().bridge(), id);
}

void NotificationHandler::SetNotifications() {
  CancelEvery();
  SetAndroidSchedule();
}

void NotificationHandler::SetAndroidSchedule() {
  eng::PlatformBridge& bridge = engine().bridge();
  // With the default fields, id 0 is due after 3 hours and ids 1 to 30 after 3, 6 and so on up to
  // 90 days.
  for (std::int32_t id = 0; id < duration; ++id) {
    if (id == 0) {
      messageNotification = Text(0, Vorn_Init::Of(engine()).isEnglish);
      LocalNotification::HoursNotification(bridge, id, Repeatday, kTitle, messageNotification,
                                           kBackground, true, true, true, kBigIcon, kExecuteMode);
      // Skips the step at the end of the loop, so id 1 still starts from Rate days.
      continue;
    }
    RandomizeMessage();
    LocalNotification::DaysNotification(bridge, id, Repeatday, kTitle, messageNotification,
                                        kBackground, true, true, true, kBigIcon, kExecuteMode);
    Repeatday += Rate;
  }
}

void NotificationHandler::RandomizeMessage() {
  // The upper bound is exclusive, which gives rows 0 to 7.
  randomizeNotifications = engine().random().Range(0, 8);
  messageNotification = Text(randomizeNotifications, Vorn_Init::Of(engine()).isEnglish);
}
