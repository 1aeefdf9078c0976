#pragma once
#include <string>

namespace eng {
class Engine;
}

// What the page says of the app for a screen reader and for the browser: the language of the
// interface ("en" or "ms") and a label naming the screen, on the flash cards with the name shown.
struct PageDescription {
  std::string language;
  std::string label;
  bool operator==(const PageDescription&) const = default;
};

[[nodiscard]] PageDescription DescribePage(eng::Engine& engine);
