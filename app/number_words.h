#pragma once
#include <string>

// A whole number from 0 to 99 written out in words, in English ("forty-two") or Malay
// ("empat puluh dua"). Outside that range: an empty text.
[[nodiscard]] std::string NumberInWords(int n, bool english);
