// Long random play of the real app: every screen and the whole app, with the figure of events
// per second. Usage: random_play [EVENTS_PER_RUN] [SEED] [--no-music-check]
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/random_play/random_play.h"

// Plays three single screens and then, for the empty scene name, the whole app, all with the same
// seed and event limit. The exit code is 1 as soon as one run has violations.
int main(int argc, char** argv) {
  const long events = argc > 1 ? std::atol(argv[1]) : 100000;
  const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::atol(argv[2]) : 1);
  // The switch is recognised only as the third argument, so both numbers must come first, as in
  // 5000 7 --no-music-check.
  const bool checkMusic = !(argc > 3 && std::string(argv[3]) == "--no-music-check");
  int failures = 0;
  for (const char* scene : {"1_Homepage", "2_FlashCard", "3_MiniGame", ""}) {
    RandomPlayOptions o;
    o.seed = seed;
    o.events = events;
    o.scene = scene;
    o.checkMusic = checkMusic;
    o.dataDir = (std::filesystem::temp_directory_path() /
                 ("vorn_random_play_" + std::to_string(::getpid())))
                    .string();
    // All four runs share this path, so it is cleared before each one to keep saved state from
    // leaking into the next.
    std::filesystem::remove_all(o.dataDir);
    const RandomPlayResult r = RunRandomPlay(o);
    std::filesystem::remove_all(o.dataDir);
    std::cout << (*scene ? scene : "whole app") << ": " << r.events << " events in "
              << r.wallSeconds << " s, "
              << static_cast<long>(static_cast<double>(r.events) / r.wallSeconds) << " events/s, "
              << r.violations.size() << " violations\n";
    for (const auto& v : r.violations) std::cout << "  " << v << "\n";
    failures += !r.violations.empty();
  }
  return failures == 0 ? 0 : 1;
}
