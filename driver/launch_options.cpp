/*
 * Turns command-line words into a LaunchOptions, or a failure naming the first thing wrong.
 * ParseLaunchOptions walks the words once, checking numbers and the scene name as it meets them,
 * and only then tests options against each other, so their order on the line does not matter for
 * the clashes. The clock text and the folders are stored unchecked; an empty folder means a
 * default is picked later, for data by DefaultDataDir.
 */
#include "driver/launch_options.h"

#include <charconv>
#include <cstdlib>

#include "app/scene_names.h"

namespace {
// The whole text must be the number: "12px" stops at 'p' and fails, as do an empty text, a leading
// blank or '+', and a value too big for long long. out may have been written even when the result
// is false.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// "option --scene needs 1_Homepage, 2_FlashCard, 3_MiniGame or 4_StarSky, got 'x'"
std::string SceneNeeded(const std::string& got) {
  std::string text = "option --scene needs ";
  const auto& names = scene_names::kOpenable;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text + ", got '" + got + "'";
}
}  // namespace

std::string UsageText() {
  return "usage: run [--data-dir DIR] [--screen W H] [--scene NAME]\n"
         "       run --headless [--data-dir DIR] [--screen W H] [--clock ISO8601] [--seed N]\n"
         "                      [--scene NAME] --script FILE\n"
         "       run --deliver-reminders [--data-dir DIR]\n";
}

// A variable set to an empty text counts as unset. With neither variable the folder is relative to
// the working directory.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/vorn-names";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/vorn-names";
  return ".vorn-names";
}

eng::Result<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& args) {
  LaunchOptions o;
  // True when fewer than n words follow word i: of 3 words, --screen at 0 has its two values (0 +
  // 2 < 3), at 1 it has not.
  auto missing = [&](std::size_t i, std::size_t n) { return i + n >= args.size(); };
  auto needs = [](const std::string& name, std::size_t n) {
    return eng::Failure{"option " + name + " needs " + std::to_string(n) + " value" +
                        (n > 1 ? "s" : "")};
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      if (missing(i, 1)) return needs(a, 1);
      o.dataDir = args[++i];
    } else if (a == "--asset-dir") {
      if (missing(i, 1)) return needs(a, 1);
      o.assetDir = args[++i];
    } else if (a == "--screen") {
      if (missing(i, 2)) return needs(a, 2);
      long long w = 0, h = 0;
      if (!ParseInt(args[i + 1], 1, 16384, w) || !ParseInt(args[i + 2], 1, 16384, h))
        return eng::Failure{"option --screen needs two whole numbers of pixels, got '" +
                            args[i + 1] + " " + args[i + 2] + "'"};
      o.screenWidth = static_cast<int>(w);
      o.screenHeight = static_cast<int>(h);
      o.screenGiven = true;
      // Passes the two values; the loop's own ++i then reaches the next option.
      i += 2;
    } else if (a == "--clock") {
      if (missing(i, 1)) return needs(a, 1);
      o.clock = args[++i];
    } else if (a == "--seed") {
      if (missing(i, 1)) return needs(a, 1);
      long long s = 0;
      // The upper bound is the largest 32-bit unsigned value, so the cast below loses nothing.
      if (!ParseInt(args[i + 1], 0, 4294967295LL, s))
        return eng::Failure{"option --seed needs a whole number from 0 to 4294967295, got '" +
                            args[i + 1] + "'"};
      o.seed = static_cast<std::uint32_t>(s);
      ++i;
    } else if (a == "--scene") {
      if (missing(i, 1)) return needs(a, 1);
      o.scene = args[++i];
      // The start-up scene opens by itself; any other name would open nothing.
      if (!scene_names::IsOpenable(o.scene)) return eng::Failure{SceneNeeded(o.scene)};
    } else if (a == "--script") {
      if (missing(i, 1)) return needs(a, 1);
      o.script = args[++i];
    } else if (a == "--deliver-reminders") {
      o.deliverReminders = true;
    } else if (a == "--first-frame-exit") {
      o.firstFrameExit = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later unknown word still fails.
      o.help = true;
    } else {
      return eng::Failure{"unknown option '" + a + "'"};
    }
  }
  // Of several clashes, the first here is the one said.
  if (!o.headless && (o.clock || o.seed))
    return eng::Failure{
        "--clock and --seed are for headless runs (the window uses the real clock)"};
  if (!o.headless && !o.script.empty()) return eng::Failure{"--script runs only with --headless"};
  // With --help a missing script is allowed; the other clashes still fail.
  if (o.headless && o.script.empty() && !o.help)
    return eng::Failure{"--headless needs --script FILE"};
  if (o.deliverReminders && o.headless)
    return eng::Failure{"--deliver-reminders runs without --headless"};
  return o;
}
