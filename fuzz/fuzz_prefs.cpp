// The store file as a person or a crash may leave it: whatever the bytes, reading keeps the good
// lines, and what is kept is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/prefs_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const eng::PrefsContent read = eng::ReadPrefsContent(content);
  if (!read.fileError.empty() && !read.entries.empty()) std::abort();
  const std::string written = eng::SerializePrefs(read.entries);
  std::string error;
  const auto again = eng::ParsePrefs(written, error);
  if (!again || *again != read.entries) std::abort();
  return 0;
}
