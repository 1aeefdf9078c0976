#pragma once
#include <malloc.h>

#include <filesystem>
#include <string>

#include "desktop/headless_session.h"

// A headless app in a fresh data folder, on a fixed clock and seed.
inline LaunchOptions BenchOptions(const std::string& scene = "") {
  LaunchOptions o;
  o.headless = true;
  o.dataDir = (std::filesystem::temp_directory_path() / "vorn-bench").string();
  std::filesystem::remove_all(o.dataDir);
  o.assetDir = VORN_ASSET_DIR;
  o.clock = "2026-12-22T09:00:00+08:00";
  o.seed = 1;
  o.scene = scene;
  return o;
}

// Bytes the heap holds now.
inline double HeapBytes() {
  return static_cast<double>(mallinfo2().uordblks);
}
