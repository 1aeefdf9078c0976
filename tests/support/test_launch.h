#pragma once
// What every whole-app test starts from: a data folder of its own and a headless launch on a
// fixed clock and seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "desktop/launch_options.h"

namespace testsupport {

// A fresh folder named after the running test (and process, so parallel runs never share one).
inline std::string FreshDataDir(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + "_" + std::string(info->test_suite_name()) + "_" + info->name() +
                     "_" + std::to_string(::getpid());
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string dir = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove_all(dir);
  return dir;
}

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
