#pragma once
#include "engine/core/math.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/device_clock.h"
#include "engine/platform/draw_list.h"
#include "engine/platform/platform_bridge.h"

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
