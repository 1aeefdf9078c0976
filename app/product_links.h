#pragma once
#include <string>

namespace eng {
class Engine;
}

// How each promoted product is shown, by the index its controls pass to the opening operation.
struct PromotedProduct {
  const char* banner;  // picture
  const char* title;
  const char* line;
  const char* lineMalay;
};
inline constexpr PromotedProduct kPromotedProducts[] = {
    {"banner_zandoo", "Zandoo", "Count the stars with us!", "Jom kira bintang!"},
    {"banner_pellavi", "Pellavi", "Grow a garden of words", "Tanam taman kata-kata"},
    {"banner_corvani", "Corvani", "Sail away into stories", "Belayar ke alam cerita"},
};

// Opens promoted product i (0 Zandoo, 1 Pellavi, 2 Corvani, anything else the maker's
// developer page) and returns the name analytics knows it by.
std::string OpenPromotedProduct(eng::Engine& engine, int index);
