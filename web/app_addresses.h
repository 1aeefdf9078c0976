#pragma once
#include <string>
#include <vector>

// Every address the app may open from the page: the store pages of the promoted apps and of the
// app itself (its rating), the maker's developer page, website and Facebook page. The page opens
// nothing else.
std::vector<std::string> AppAddresses();
