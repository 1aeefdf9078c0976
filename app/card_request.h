#pragma once
#include <cstdint>

// A screen that opens the flash cards at a given name leaves its index here; the flash cards
// take it when they start (and clear it), so every other way in starts at the first card.
struct CardRequest {
  static inline std::int32_t index = -1;
};
