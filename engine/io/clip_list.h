#pragma once
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace eng {

// One row of the sound list (audio/clips.tsv after its header): name, file, length in seconds.
struct ClipListEntry {
  std::string name;
  std::string file;  // under the list's folder
  double seconds = 0;
};

struct ClipList {
  std::vector<ClipListEntry> clips;
  std::vector<std::string> skippedRows;  // "row 4: bad clip line"
};

// The good rows of the sound list at `path`, and the bad ones named; a failure when there is no
// list to read.
[[nodiscard]] Result<ClipList> ReadClipList(const std::string& path);

}  // namespace eng
