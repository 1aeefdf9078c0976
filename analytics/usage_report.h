#pragma once
#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/result.h"

// The usage report file: one JSON line per hit. A line is written whole or not at all, so a full
// disk or a kill never leaves half a line for the next one to be glued onto.
class UsageReport {
 public:
  explicit UsageReport(std::string path) : path_(std::move(path)) {}

  // Cuts a last line that an earlier run left unfinished (a crash mid-write). Returns the bytes
  // cut, 0 if the file is whole, missing or not a regular file.
  std::size_t CutTornTail();
  // Appends `line` and its line end; on failure the file is as before and the failure says why.
  eng::Result<void> Append(const std::string& line);

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};
