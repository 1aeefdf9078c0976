/*
 * Lists the folder anew on each call and compares the listing, entry by entry, with the one kept
 * from the last change it reported.
 */
#include "engine/backends/web/store_watch.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

bool StoreWatch::Changed() {
  std::vector<Entry> now;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
    struct stat st {};
    if (::stat(e.path().c_str(), &st) != 0) continue;
    const std::int64_t ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                            static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    now.push_back({e.path().filename().string(), static_cast<std::uintmax_t>(st.st_ino),
                   static_cast<std::uintmax_t>(st.st_size), ns});
  }
  // The directory iterator promises no order, and the comparison below depends on it.
  std::sort(now.begin(), now.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  if (now == last_) return false;
  last_ = std::move(now);
  return true;
}
