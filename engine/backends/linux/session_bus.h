#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/result.h"

struct sd_bus;

namespace eng {

// A connection to the desktop session's message bus (sd-bus from libsystemd: a small C library
// that every systemd desktop already has, with no main loop or toolkit of its own).
class SessionBus {
 public:
  // `address` empty: the user's own session bus. The failure says why there is none.
  [[nodiscard]] static Result<std::unique_ptr<SessionBus>> Open(const std::string& address);
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;  // owns the connection
  SessionBus& operator=(const SessionBus&) = delete;

  [[nodiscard]] sd_bus* get() const { return bus_; }
  // Whether some program owns `name` on the bus.
  [[nodiscard]] bool HasOwner(const std::string& name);
  // Handles what arrived, waiting up to `timeout` for more; false on a broken connection.
  bool Process(std::chrono::milliseconds timeout);

 private:
  explicit SessionBus(sd_bus* bus) : bus_(bus) {}
  sd_bus* bus_;
};

}  // namespace eng
