#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "notifications/local_notification.h"

// Keeps the series of reminders planned while the app is away: planned anew when the scene
// starts, when the app goes to the background and when it quits; cancelled when it comes back.
// Belongs on an object of the start-up scene, which is loaded once per run.
class NotificationHandler : public eng::Component {
  VORN_COMPONENT(NotificationHandler)

  std::int32_t Repeatday = 3;  // next delay: hours for id 0, days for the rest
  std::int32_t Rate = 3;       // days between reminders
  std::int32_t duration = 31;  // ids 0 .. duration - 1
  std::string messageNotification;
  std::int32_t randomizeNotifications = 0;  // the last draw, 0 to 7

  static constexpr const char* kTitle = "99 Names of Allah";
  static constexpr const char* kBigIcon = "app_icon";
  static constexpr NotificationColor kBackground{255, 68, 68, 255};
  static constexpr NotificationExecuteMode kExecuteMode =
      NotificationExecuteMode::ExactAndAllowWhileIdle;

  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Cancels every id, then plans the series from the current Repeatday.
  void SetNotifications();
  void SetAndroidSchedule();
  // Draws a row and takes its text in the current language.
  void RandomizeMessage();

  // The reminder text of draw `row` (0 to 7; row 0 is the follow-us text).
  [[nodiscard]] static const char* Text(int row, bool english);

 private:
  void Replan();
  void CancelEvery();
};
