#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Tells when a file in the data folder was written, so the page can persist the folder
// (preferences, usage report, reminder plan) right after each write.
class StoreWatch {
 public:
  explicit StoreWatch(std::string dir) : dir_(std::move(dir)) { Changed(); }
  // True when a file was added, removed or rewritten since the last call.
  bool Changed();

 private:
  struct Entry {
    std::string name;
    std::uintmax_t inode = 0;  // the store writes a new file and renames it over the old one
    std::uintmax_t size = 0;
    std::int64_t mtime = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  std::string dir_;
  std::vector<Entry> last_;
};
