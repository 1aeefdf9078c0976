#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/backends/linux/session_bus.h"
#include "engine/core/result.h"

#include <systemd/sd-bus.h>

namespace eng {

// One notice for the desktop's notification service (org.freedesktop.Notifications).
struct DesktopNotice {
  std::string appName;
  std::string title;
  std::string body;
  std::string iconPath;      // absolute path of a picture; empty: none
  std::string openLabel;     // the label of the click that opens the app; empty: no action
  std::string desktopEntry;  // the app's desktop entry name, for the service's grouping
};

// A notice's body shows at most this many characters.
inline constexpr std::size_t kMaxNoticeBodyChars = 240;

// The body as the service is to get it: cut to kMaxNoticeBodyChars characters (a cut one ends
// in "…"), and with &, < and > escaped when the service reads the body as markup
// (its "body-markup" capability), so that a message shows as the text it is.
[[nodiscard]] std::string NoticeBodyText(const std::string& message, bool serviceReadsMarkup);

// Watches the notices that it shows: which were clicked, which are gone. Made before the first
// notice, so that no answer can arrive unheard.
class NoticeWatch {
 public:
  explicit NoticeWatch(SessionBus& bus);
  ~NoticeWatch();
  NoticeWatch(const NoticeWatch&) = delete;  // holds the bus's match slots
  NoticeWatch& operator=(const NoticeWatch&) = delete;

  // Shows one notice: its id, or why the service did not take it.
  Result<std::uint32_t> Show(const DesktopNotice& notice);
  // What the service says it can do ("actions", "body-markup", ...); empty if it does not say.
  [[nodiscard]] std::set<std::string> Capabilities();
  // Waits until every notice shown is clicked or closed, or `limit` has passed. `onOpen` runs
  // for each click on a notice's open action.
  void WaitForAnswers(std::chrono::milliseconds limit, const std::function<void()>& onOpen);

 private:
  static int OnAction(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnClosed(sd_bus_message* m, void* self, sd_bus_error* error);

  SessionBus& bus_;
  sd_bus_slot* actionSlot_ = nullptr;
  sd_bus_slot* closedSlot_ = nullptr;
  std::set<std::uint32_t> open_;  // shown and not yet answered
  int clicks_ = 0;                // open-action clicks not yet handed on
};

}  // namespace eng
