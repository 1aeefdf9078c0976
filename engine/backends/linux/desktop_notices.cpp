/*
 * Shows notices through the desktop's notification service over D-Bus and counts the clicks on
 * them. Show sends a notice and adds its id to open_; the signal handlers count clicks and take
 * closed ids out again. WaitForAnswers processes the bus and passes the clicks on to its callback.
 * The watch keeps a reference to the bus, which must therefore outlive it.
 */
#include "engine/backends/linux/desktop_notices.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace eng {

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kOpenAction = "default";  // the action a click on the notice itself runs

std::string ErrorText(int r, const sd_bus_error& e) {
  if (e.message) return e.message;
  if (e.name) return e.name;
  return std::strerror(-r);
}
}  // namespace

// Works byte by byte but counts characters: continuation bytes are copied without counting, so the
// cut falls between characters. A 241-character message keeps its first 240 and gains the
// ellipsis. Escapes do not count extra: "&" is one character though it becomes five bytes.
std::string NoticeBodyText(const std::string& message, bool serviceReadsMarkup) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    // A character starts at every byte that is not a UTF-8 continuation byte.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++chars > kMaxNoticeBodyChars) {
      out += "\u2026";
      break;
    }
    if (!serviceReadsMarkup) {
      out += c;
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

NoticeWatch::NoticeWatch(SessionBus& bus) : bus_(bus) {
  sd_bus_match_signal(bus_.get(), &actionSlot_, nullptr, kPath, kService, "ActionInvoked",
                      &NoticeWatch::OnAction, this);
  sd_bus_match_signal(bus_.get(), &closedSlot_, nullptr, kPath, kService, "NotificationClosed",
                      &NoticeWatch::OnClosed, this);
}

NoticeWatch::~NoticeWatch() {
  sd_bus_slot_unref(actionSlot_);
  sd_bus_slot_unref(closedSlot_);
}

Result<std::uint32_t> NoticeWatch::Show(const DesktopNotice& n) {
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without the C compound literal
  std::uint32_t id = 0;
  // r carries the first failure: each later step runs only while r is not negative, and the
  // cleanup below runs either way.
  int r = sd_bus_message_new_method_call(bus_.get(), &call, kService, kPath, kService, "Notify");
  if (r >= 0)
    r = sd_bus_message_append(call, "susss", n.appName.c_str(), 0u, n.iconPath.c_str(),
                              n.title.c_str(), n.body.c_str());
  if (r >= 0) {
    // Actions travel as a flat array of key and label pairs, so one action is two strings.
    if (n.openLabel.empty())
      r = sd_bus_message_append(call, "as", 0);
    else
      r = sd_bus_message_append(call, "as", 2, kOpenAction, n.openLabel.c_str());
  }
  if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
  if (r >= 0 && !n.desktopEntry.empty())
    r = sd_bus_message_append(call, "{sv}", "desktop-entry", "s", n.desktopEntry.c_str());
  if (r >= 0 && !n.iconPath.empty())
    r = sd_bus_message_append(call, "{sv}", "image-path", "s", n.iconPath.c_str());
  if (r >= 0) r = sd_bus_message_close_container(call);
  if (r >= 0) r = sd_bus_message_append(call, "i", -1);  // the service's own display time
  if (r >= 0) r = sd_bus_call(bus_.get(), call, 0, &error, &reply);
  if (r >= 0) r = sd_bus_message_read(reply, "u", &id);
  // Copied before the error is freed, since the message belongs to it.
  const std::string why = r < 0 ? ErrorText(r, error) : std::string();
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  if (r < 0) return Failure{why};
  // Signals that arrive during sd_bus_call are queued, not dispatched, so the id is listed before
  // a handler looks it up.
  open_.insert(id);
  return id;
}

std::set<std::string> NoticeWatch::Capabilities() {
  sd_bus_message* reply = nullptr;
  std::set<std::string> caps;
  if (sd_bus_call_method(bus_.get(), kService, kPath, kService, "GetCapabilities", nullptr, &reply,
                         "") >= 0 &&
      sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
    const char* cap = nullptr;
    while (sd_bus_message_read(reply, "s", &cap) > 0)
      if (cap) caps.insert(cap);
  }
  sd_bus_message_unref(reply);
  return caps;
}

int NoticeWatch::OnAction(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
  auto& w = *static_cast<NoticeWatch*>(self);
  std::uint32_t id = 0;
  const char* action = nullptr;
  if (sd_bus_message_read(m, "us", &id, &action) < 0) return 0;
  // The signal can concern another program's notice; ids not listed in open_ are ignored.
  if (w.open_.count(id) && action && !std::strcmp(action, kOpenAction)) ++w.clicks_;
  return 0;
}

int NoticeWatch::OnClosed(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
  auto& w = *static_cast<NoticeWatch*>(self);
  std::uint32_t id = 0, reason = 0;
  if (sd_bus_message_read(m, "uu", &id, &reason) >= 0) w.open_.erase(id);
  return 0;
}

void NoticeWatch::WaitForAnswers(std::chrono::milliseconds limit,
                                 const std::function<void()>& onOpen) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + limit;
  for (;;) {
    // Clicks are handed on before the exit test, so a click followed at once by the closing of the
    // last notice still runs onOpen.
    for (; clicks_ > 0; --clicks_)
      if (onOpen) onOpen();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (open_.empty() || left.count() <= 0) return;
    if (!bus_.Process(std::min(left, std::chrono::milliseconds(500)))) return;
  }
}

}  // namespace eng
