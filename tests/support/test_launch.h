#pragma once
// The one headless launch of the whole app that tests and benchmarks start from: the built assets,
// a fixed device clock and a fixed seed, so that a run repeats exactly.
#include <cstdint>
#include <string>

#include "driver/launch_options.h"

namespace testsupport {

inline LaunchOptions HeadlessLaunch(const std::string& dataDir, std::uint32_t seed = 7) {
  LaunchOptions o;
  o.headless = true;
  o.dataDir = dataDir;
  o.assetDir = VORN_ASSET_DIR;
  o.clock = "2026-12-22T09:00:00+08:00";
  o.seed = seed;
  return o;
}

}  // namespace testsupport
