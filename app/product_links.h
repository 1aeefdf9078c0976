#pragma once
#include <string>

namespace eng {
class Engine;
}

// Opens promoted product i (0 Zandoo, 1 Pellavi, 2 Corvani, anything else the maker's
// developer page) and returns the name analytics knows it by.
std::string OpenPromotedProduct(eng::Engine& engine, int index);
