/*
 * Turns notification requests into static calls on the Android plugin, made through the caller's
 * bridge. The one-shot methods differ in the unit of their delay: they convert it to milliseconds
 * and hand it to one helper, which builds the argument list. Repeating notifications build their
 * own list, because theirs has a different shape. No state is kept here, so the id is the link
 * between planning a notification and cancelling it, and the caller has to keep track of it.
 */
#include "notifications/local_notification.h"

#include <limits>
#include <vector>

namespace {

// Milliseconds per unit, in 64 bits because delays in days outgrow 32: 25 days are already
// 2,160,000,000 ms.
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// Flags travel as 1 or 0 in a 32-bit integer, not as a boolean.
eng::BridgeArg Flag(bool on) {
  return eng::BridgeArg::Int32(on ? 1 : 0);
}

// Shared end of the one-shot methods; delayMs must already be in milliseconds. The argument list
// is positional, so its order and the Int32 or Int64 kind of each entry must change together with
// the plugin's method.
void Plan(eng::PlatformBridge& bridge, std::int32_t id, std::int64_t delayMs,
          const std::string& title, const std::string& message, NotificationColor bgColor,
          bool sound, bool vibrate, bool lights, const std::string& bigIcon,
          NotificationExecuteMode executeMode) {
  using eng::BridgeArg;
  // The message goes twice: once as the text, once as the ticker.
  bridge.CallStatic(
      LocalNotification::fullClassName, "SetNotification",
      {BridgeArg::Int32(id), BridgeArg::Int64(delayMs), BridgeArg::String(title),
       BridgeArg::String(message), BridgeArg::String(message), Flag(sound), Flag(vibrate),
       Flag(lights), BridgeArg::String(bigIcon), BridgeArg::String("notify_icon_big"),
       BridgeArg::Int32(LocalNotification::PackColor(bgColor)),
       BridgeArg::Int32(static_cast<std::int32_t>(executeMode)),
       BridgeArg::String(LocalNotification::mainActivityClassName)});
}

}  // namespace

std::int32_t LocalNotification::PackColor(NotificationColor c) {
  // Each channel fills its own 8 bits: red 255, green 68, blue 68 give 16711680 + 17408 + 68 =
  // 16729156. The channels widen to int before the arithmetic, so nothing wraps at 255.
  return c.r * 65536 + c.g * 256 + c.b;
}

std::int64_t LocalNotification::ToMilliseconds(std::int64_t delay, std::int64_t msPerUnit) {
  std::int64_t ms = 0;
  // The builtin reports overflow instead of leaving it undefined. Factors of equal sign would have
  // gone past the top, so the maximum is returned; unequal signs give the minimum.
  if (__builtin_mul_overflow(delay, msPerUnit, &ms))
    return (delay < 0) == (msPerUnit < 0) ? std::numeric_limits<std::int64_t>::max()
                                          : std::numeric_limits<std::int64_t>::min();
  return ms;
}

void LocalNotification::SendNotification(eng::PlatformBridge& bridge, std::int32_t id,
                                         std::int64_t delay, const std::string& title,
                                         const std::string& message, NotificationColor bgColor,
                                         bool sound, bool vibrate, bool lights,
                                         const std::string& bigIcon,
                                         NotificationExecuteMode executeMode) {
  Plan(bridge, id, ToMilliseconds(delay, kSecond), title, message, bgColor, sound, vibrate, lights,
       bigIcon, executeMode);
}

void LocalNotification::MinutesNotification(eng::PlatformBridge& bridge, std::int32_t id,
                                            std::int64_t delay, const std::string& title,
                                            const std::string& message, NotificationColor bgColor,
                                            bool sound, bool vibrate, bool lights,
                                            const std::string& bigIcon,
                                            NotificationExecuteMode executeMode) {
  Plan(bridge, id, ToMilliseconds(delay, kMinute), title, message, bgColor, sound, vibrate, lights,
       bigIcon, executeMode);
}

void LocalNotification::HoursNotification(eng::PlatformBridge& bridge, std::int32_t id,
                                          std::int64_t delay, const std::string& title,
                                          const std::string& message, NotificationColor bgColor,
                                          bool sound, bool vibrate, bool lights,
                                          const std::string& bigIcon,
                                          NotificationExecuteMode executeMode) {
  // A delay of 3 becomes 10,800,000 ms.
  Plan(bridge, id, ToMilliseconds(delay, kHour), title, message, bgColor, sound, vibrate, lights,
       bigIcon, executeMode);
}

void LocalNotification::DaysNotification(eng::PlatformBridge& bridge, std::int32_t id,
                                         std::int64_t delay, const std::string& title,
                                         const std::string& message, NotificationColor bgColor,
                                         bool sound, bool vibrate, bool lights,
                                         const std::string& bigIcon,
                                         NotificationExecuteMode executeMode) {
  Plan(bridge, id, ToMilliseconds(delay, kDay), title, message, bgColor, sound, vibrate, lights,
       bigIcon, executeMode);
}

void LocalNotification::SendNotification(eng::PlatformBridge& bridge, std::int32_t id,
                                         std::chrono::milliseconds delay, const std::string& title,
                                         const std::string& message) {
  // Whole seconds into the seconds form, so the notification comes when the span says.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(delay).count();
  // A span of 1,999 ms arrives here as 1 and is planned as 1,000 ms; one under a second becomes 0.
  // The longer argument list picks the seconds overload, so this does not call itself.
  SendNotification(bridge, id, static_cast<std::int64_t>(seconds), title, message,
                   NotificationColor{255, 255, 255, 255}, true, true, true, "",
                   NotificationExecuteMode::Inexact);
}

void LocalNotification::SendRepeatingNotification(
    eng::PlatformBridge& bridge, std::int32_t id, std::int64_t delay, std::int64_t timeout,
    const std::string& title, const std::string& message, NotificationColor bgColor, bool sound,
    bool vibrate, bool lights, const std::string& bigIcon) {
  using eng::BridgeArg;
  // Unlike Plan's list, this one carries the timeout after the two copies of the message, names
  // the small icon and has no execute mode, so neither list can stand in for the other.
  bridge.CallStatic(
      fullClassName, "SetRepeatingNotification",
      {BridgeArg::Int32(id), BridgeArg::Int64(ToMilliseconds(delay, kSecond)),
       BridgeArg::String(title), BridgeArg::String(message), BridgeArg::String(message),
       BridgeArg::Int64(ToMilliseconds(timeout, kSecond)), Flag(sound), Flag(vibrate), Flag(lights),
       BridgeArg::String(bigIcon), BridgeArg::String("notify_icon_small"),
       BridgeArg::Int32(PackColor(bgColor)), BridgeArg::String(mainActivityClassName)});
}

void LocalNotification::CancelNotification(eng::PlatformBridge& bridge, std::int32_t id) {
  // Needs the id the notification was planned with; no record is kept here to check it against.
  bridge.CallStatic(fullClassName, "CancelNotification", {eng::BridgeArg::Int32(id)});
}

void LocalNotification::CancelAllNotifications(eng::PlatformBridge& bridge) {
  bridge.CallStatic(fullClassName, "CancelAll", {});
}
