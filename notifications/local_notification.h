#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/platform/platform_bridge.h"

// How precisely the Android side times a notification; travels as a 32-bit integer.
enum class NotificationExecuteMode : std::int32_t {
  Inexact = 0,
  Exact = 1,
  ExactAndAllowWhileIdle = 2,
};

// A notification's background colour, four 8-bit channels.
struct NotificationColor {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Plans and cancels local notifications through the Android notification plugin's static
// methods. Nothing comes back from the plugin: a failure there stays on the Android side.
struct LocalNotification {
  static inline const std::string fullClassName = "com.vellumotoylume.notifications.Plugin";
  static inline const std::string mainActivityClassName = "com.vellumotoylume.names99.MainActivity";

  // Delays in seconds, minutes, hours or days; each sends "SetNotification".
  static void SendNotification(eng::PlatformBridge& bridge, std::int32_t id, std::int64_t delay,
                               const std::string& title, const std::string& message,
                               NotificationColor bgColor, bool sound, bool vibrate, bool lights,
                               const std::string& bigIcon, NotificationExecuteMode executeMode);
  static void MinutesNotification(eng::PlatformBridge& bridge, std::int32_t id, std::int64_t delay,
                                  const std::string& title, const std::string& message,
                                  NotificationColor bgColor, bool sound, bool vibrate, bool lights,
                                  const std::string& bigIcon, NotificationExecuteMode executeMode);
  static void HoursNotification(eng::PlatformBridge& bridge, std::int32_t id, std::int64_t delay,
                                const std::string& title, const std::string& message,
                                NotificationColor bgColor, bool sound, bool vibrate, bool lights,
                                const std::string& bigIcon, NotificationExecuteMode executeMode);
  static void DaysNotification(eng::PlatformBridge& bridge, std::int32_t id, std::int64_t delay,
                               const std::string& title, const std::string& message,
                               NotificationColor bgColor, bool sound, bool vibrate, bool lights,
                               const std::string& bigIcon, NotificationExecuteMode executeMode);
  // The delay as a span, in whole seconds (the rest is dropped); white, sound, vibration and
  // lights on, no big icon, inexact.
  static void SendNotification(eng::PlatformBridge& bridge, std::int32_t id,
                               std::chrono::milliseconds delay, const std::string& title,
                               const std::string& message);

  // Delay and timeout in seconds; sends "SetRepeatingNotification".
  static void SendRepeatingNotification(eng::PlatformBridge& bridge, std::int32_t id,
                                        std::int64_t delay, std::int64_t timeout,
                                        const std::string& title, const std::string& message,
                                        NotificationColor bgColor, bool sound, bool vibrate,
                                        bool lights, const std::string& bigIcon);

  static void CancelNotification(eng::PlatformBridge& bridge, std::int32_t id);
  static void CancelAllNotifications(eng::PlatformBridge& bridge);

  // red × 65536 + green × 256 + blue; the plugin takes no alpha.
  [[nodiscard]] static std::int32_t PackColor(NotificationColor c);
  // delay × msPerUnit, held at the ends of the 64-bit range instead of wrapping.
  [[nodiscard]] static std::int64_t ToMilliseconds(std::int64_t delay, std::int64_t msPerUnit);
};
