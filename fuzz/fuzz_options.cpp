// The command line: any words (split at NUL bytes) give options or one error, never a crash;
// so does any --clock text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/scene_names.h"
#include "driver/headless_session.h"
#include "driver/launch_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  const auto parsed = ParseLaunchOptions(args);
  if (parsed) {
    const LaunchOptions& o = *parsed;
    // The clock text is checked when a run starts.
    if (o.clock)
      if (const auto clock = ParseLaunchClock(*o.clock))
        if (clock->offsetMinutes < -eng::kMaxOffsetMinutes ||
            clock->offsetMinutes > eng::kMaxOffsetMinutes)
          std::abort();
    if (o.screenWidth < 1 || o.screenHeight < 1 || o.screenWidth > 16384 || o.screenHeight > 16384)
      std::abort();
    if (!o.scene.empty() && !scene_names::IsOpenable(o.scene)) std::abort();
  }
  return 0;
}
