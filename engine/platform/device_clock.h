#pragma once
#include "engine/io/date_time.h"

namespace eng {

// The device's local clock with its UTC offset.
class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  [[nodiscard]] virtual LocalDateTime Now() const = 0;
};

}  // namespace eng
