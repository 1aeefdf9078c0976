// The names content: any bytes give either a full catalogue or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/names_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  // A small expected count lets the fuzzer reach a complete catalogue.
  for (const int count : {3, 99}) {
    const auto catalog = ParseNamesCatalog(content, "names.tsv", count);
    if (!catalog) {
      if (catalog.error().empty()) std::abort();
      continue;
    }
    if (static_cast<int>(catalog->names.size()) != count) std::abort();
    for (std::size_t i = 0; i < catalog->names.size(); ++i)
      if (catalog->names[i].number != static_cast<int>(i) + 1) std::abort();
  }
  return 0;
}
