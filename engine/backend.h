#pragma once
#include "engine/audio_device.h"
#include "engine/device_clock.h"
#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/platform_bridge.h"

namespace eng {

// What the engine needs from the machine it runs on.
class Backend {
 public:
  virtual ~Backend() = default;
  [[nodiscard]] virtual AudioDevice& audio() = 0;
  [[nodiscard]] virtual PlatformBridge& bridge() = 0;
  [[nodiscard]] virtual const DeviceClock& clock() const = 0;
  [[nodiscard]] virtual Vec2 screenSize() const = 0;  // pixels
};

}  // namespace eng
