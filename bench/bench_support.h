#pragma once
#include <malloc.h>

#include <filesystem>
#include <string>

#include "driver/headless_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

// A headless app in a fresh data folder, on a fixed clock and seed.
inline LaunchOptions BenchOptions(const std::string& scene = "") {
  static const testsupport::TempDir root("vorn-bench");  // removed when the benchmark ends
  const std::string dataDir = root.file("data");
  std::filesystem::remove_all(dataDir);  // every launch starts from an empty store
  LaunchOptions o = testsupport::HeadlessLaunch(dataDir, 1);
  o.scene = scene;
  return o;
}

// Bytes the heap holds now.
inline double HeapBytes() {
  return static_cast<double>(mallinfo2().uordblks);
}
