#pragma once
#include <string>
#include <string_view>

namespace eng {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
[[nodiscard]] bool IsValidUtf8(std::string_view text);
// The text with every byte that is not part of a valid sequence replaced by U+FFFD.
[[nodiscard]] std::string ToValidUtf8(std::string_view text);

}  // namespace eng
