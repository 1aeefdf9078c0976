#pragma once
#include <optional>
#include <string>

namespace eng {

// The address a platform without the store's app opens for a URL the app asks for (a desktop's
// browser, a page's new tab): store links become the store's web page; only http(s) without
// control characters passes. nullopt: refuse it.
[[nodiscard]] std::optional<std::string> WebAddressFor(const std::string& url);

}  // namespace eng
