/*
 * Checks which links may be opened outside the app, and in what form. A store link to a details
 * page is rewritten to its web page, http and https addresses pass unchanged, and the rest is
 * refused.
 */
#include "engine/platform/web_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace eng {
namespace {

TEST(WebAddressTest, StoreLinksBecomeWebPagesAndOnlyWebAddressesPass) {
  struct Case {
    const char* url;
    // The exact address to open, or nullopt for a refusal. A scheme with no host, a leading space
    // and any control character, 0x7f included, are refused rather than trimmed.
    std::optional<std::string> opened;
  } cases[] = {
      {"market://details?id=com.vellumotoylume.names99",
       "https://play.google.com/store/apps/details?id=com.vellumotoylume.names99"},
      {"https://example.org/apps?id=a&b=c", "https://example.org/apps?id=a&b=c"},
      {"http://example.org", "http://example.org"},
      {"https://example.org/a b;rm -rf ~", "https://example.org/a b;rm -rf ~"},  // one argument
      {"https://", std::nullopt},
      {"", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"market://search?q=names", std::nullopt},
      {"mailto:someone@example.org", std::nullopt},
      {"ftp://example.org", std::nullopt},
      {" https://example.org", std::nullopt},
      {"https://example.org/\nsecond line", std::nullopt},
      {"https://example.org/\x1b[31m", std::nullopt},
      {"market://details?id=x\t", std::nullopt},
      {"https://example.org/\x7f", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WebAddressFor(c.url), c.opened) << c.url;
}

}  // namespace
}  // namespace eng
