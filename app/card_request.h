#pragma once
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace eng {
class Engine;
}

// A screen that opens the flash cards at a given name leaves its index here; the flash cards
// take it when they start (and clear it), so every other way in starts at the first card.
// One record a launch, in the engine's context.
struct CardRequest {
  std::int32_t index = -1;

  [[nodiscard]] static CardRequest& Of(eng::Engine& engine);
};

template <class V, class F>
requires std::same_as<std::remove_const_t<V>, CardRequest>
void ForEachField(V& v, F&& f) {
  auto& [index] = v;
  f("index", index);
}
