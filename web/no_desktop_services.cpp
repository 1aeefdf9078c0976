// A page has no session bus and no systemd user manager, so the desktop's reminder timer has
// nothing to arm: these stand in for it. WebBridge never asks for delivery (a closed page shows
// no notifications); the plan stays in the store.
#include "engine/backends/sdl/reminder_timer.h"
#include "engine/backends/sdl/session_bus.h"

namespace eng {

Result<std::unique_ptr<SessionBus>> SessionBus::Open(const std::string&) {
  return Failure{"a web page has no session bus"};
}

SessionBus::~SessionBus() = default;

bool SessionBus::HasOwner(const std::string&) {
  return false;
}

bool SessionBus::Process(std::chrono::milliseconds) {
  return false;
}

ReminderTimer::ReminderTimer(ReminderTimerSetup setup, LogFn log)
    : setup_(std::move(setup)), log_(std::move(log)) {}

ReminderTimer::~ReminderTimer() = default;

void ReminderTimer::Follow(const std::vector<std::int64_t>&, std::int64_t) {}

}  // namespace eng
