#pragma once
// Start-up timing lines, shared by the app and the bare SDL floor program so that the start-up
// script reads both the same way. Header only: the floor program links nothing of ours.
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace eng {

// Milliseconds since the kernel started this process (10 ms steps), or -1 when unknown.
inline double MillisecondsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; fields are counted after its closing parenthesis.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) (void)std::from_chars(field.data(), field.data() + field.size(), startTicks);
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double nowMs =
      static_cast<double>(boot.tv_sec) * 1e3 + static_cast<double>(boot.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Prints "first-frame-ms <ms since process start>" and "first-frame-unix-ns <wall clock>", the
// latter for a launcher that noted the wall clock before it started us.
inline void PrintFirstFrameTiming(std::FILE* out = stdout) {
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  std::fprintf(out, "first-frame-ms %.1f\nfirst-frame-unix-ns %lld%09ld\n",
               MillisecondsSinceProcessStart(), static_cast<long long>(wall.tv_sec), wall.tv_nsec);
  std::fflush(out);
}

}  // namespace eng
