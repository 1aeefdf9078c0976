/*
 * Decides which address, if any, may be opened for a URL, by its control characters first and its
 * prefix second.
 */
#include "engine/platform/web_address.h"

namespace eng {

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::optional<std::string> WebAddressFor(const std::string& url) {
  for (const char c : url) {
    // Where char is signed, bytes from 0x80 up are negative and would be refused as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return std::nullopt;
  }
  static const std::string kMarket = "market://details?";
  if (StartsWith(url, kMarket))
    return "https://play.google.com/store/apps/details?" + url.substr(kMarket.size());
  for (const char* scheme : {"https://", "http://"}) {
    const std::string s = scheme;
    // Something must follow the scheme: a bare "https://" opens nothing useful.
    if (StartsWith(url, s) && url.size() > s.size()) return url;
  }
  return std::nullopt;
}

}  // namespace eng
