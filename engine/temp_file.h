#pragma once
#include <string>

namespace eng {

// Creates `path` afresh for writing (the temp file of an atomic save) and returns its
// descriptor, or -1 with errno set. Never writes through a link planted at that name and never
// shares the file with another writer: exclusive, not following a symlink, readable by the
// owner only. Something left at that name (a dead process's file, a link) is removed first; a
// folder is not.
[[nodiscard]] int CreateTempFile(const std::string& path);

}  // namespace eng
