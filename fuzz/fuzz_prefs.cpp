// The store file as a person or a crash may leave it: whatever the bytes, reading keeps the good
// lines, and what is kept is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/io/prefs_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const auto read = eng::ReadPrefsContent(content);
  const std::map<std::string, eng::PrefsStore::Entry> kept =
      read ? read->entries : std::map<std::string, eng::PrefsStore::Entry>{};
  const std::string written = eng::SerializePrefs(kept);
  const auto again = eng::ParsePrefs(written);
  if (!again || *again != kept) std::abort();
  return 0;
}
