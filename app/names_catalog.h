#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

// One of the 99 names, as the flash cards and the quiz show it.
struct DivineName {
  int number = 0;      // 1..99
  std::string arabic;  // with diacritics
  std::string transliteration;
  std::string english;
  std::string malay;
};

struct NamesCatalog {
  std::vector<DivineName> names;  // names[i].number == i + 1
};

// Reads and checks the tab-separated names file. Bad content is a failure naming the file, the
// row (1-based line number in the file) and the field, e.g.
// "content/names.tsv: row 13: field 'malay' is empty". Never throws, never crashes.
[[nodiscard]] eng::Result<NamesCatalog> LoadNamesCatalog(const std::string& path,
                                                         int expectedCount = 99);
// The same checks on content already read; `name` stands for the file in the failures.
[[nodiscard]] eng::Result<NamesCatalog> ParseNamesCatalog(std::string_view content,
                                                          const std::string& name,
                                                          int expectedCount = 99);
