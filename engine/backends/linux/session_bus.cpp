/*
 * Wraps one sd-bus connection, from opening it to sending out what is queued and closing it.
 * sd-bus reports errors as negative errno values, so each step tests the sign of r, and Open turns
 * the code into text.
 */
#include "engine/backends/linux/session_bus.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace eng {

Result<std::unique_ptr<SessionBus>> SessionBus::Open(const std::string& address) {
  sd_bus* bus = nullptr;
  int r = 0;
  if (address.empty()) {
    r = sd_bus_open_user(&bus);
  } else {
    r = sd_bus_new(&bus);
    // An explicit address needs these steps in this order: address and client mode must be set
    // before the start. The first failure skips the rest.
    if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
  }
  if (r < 0) {
    sd_bus_unref(bus);
    return Failure{std::strerror(-r)};
  }
  // A desktop service that hangs must not hang the app.
  sd_bus_set_method_call_timeout(bus, 5'000'000);
  return std::unique_ptr<SessionBus>(new SessionBus(bus));
}

SessionBus::~SessionBus() {
  sd_bus_flush_close_unref(bus_);
}

bool SessionBus::HasOwner(const std::string& name) {
  sd_bus_message* reply = nullptr;
  int has = 0;
  const int r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                                   name.c_str());
  // sd-bus stores a "b" value in an int, not a bool.
  if (r >= 0 && sd_bus_message_read(reply, "b", &has) < 0) has = 0;
  sd_bus_message_unref(reply);
  return r >= 0 && has;
}

bool SessionBus::Process(std::chrono::milliseconds timeout) {
  for (;;) {
    const int r = sd_bus_process(bus_, nullptr);
    if (r < 0) return false;
    if (r == 0) break;  // nothing more queued
  }
  // The queue is empty now. What arrives during this wait is handled by the next Process call.
  const auto us = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(timeout).count());
  return sd_bus_wait(bus_, us) >= 0;
}

}  // namespace eng
