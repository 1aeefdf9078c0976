#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"

// What the command line asks for.
struct LaunchOptions {
  bool headless = false;
  std::string dataDir;   // empty: the per-user data folder
  std::string assetDir;  // empty: next to the build
  int screenWidth = 720, screenHeight = 1280;
  bool screenGiven = false;
  std::optional<std::string> clock;  // ISO 8601 local time with offset, headless only
  std::optional<std::uint32_t> seed;
  std::string scene;   // opened after the start-up scene instead of the next one
  std::string script;  // headless: the commands to run
  bool firstFrameExit = false;
  bool deliverReminders = false;  // show the due reminders on the desktop, then end
  bool help = false;
};

// The options of a command line, or what in it was not understood.
[[nodiscard]] eng::Result<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& args);
[[nodiscard]] std::string UsageText();
// $XDG_DATA_HOME/vorn-names, else ~/.local/share/vorn-names.
[[nodiscard]] std::string DefaultDataDir();
