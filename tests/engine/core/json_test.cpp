#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/utf8.h"

namespace eng {
namespace {

// Texts may come from a hand-edited file: whatever their bytes, the JSON written is UTF-8.
TEST(JsonTest, TextsThatAreNotUtf8AreWrittenWithReplacementCharacters) {
  struct Case {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"\xd9\x84\xd9\x84\xd9\x87 \xe2\x9c\x93 \xf0\x9f\x8c\x99",
       "\"\xd9\x84\xd9\x84\xd9\x87 \xe2\x9c\x93 \xf0\x9f\x8c\x99\""},
      {"caf\xe9", "\"caf\xEF\xBF\xBD\""},                            // Latin-1
      {"\xc0\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
      {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xf4\x90\x80\x80x", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx\""},  // > U+10FFFF
      {"cut \xe2\x9c", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {std::string("nul\0\x1f\"\\", 7), "\"nul\\u0000\\u001f\\\"\\\\\""},
  };
  for (const Case& c : cases) {
    const std::string out = Json(c.text).dump();
    EXPECT_EQ(out, c.json);
    EXPECT_TRUE(IsValidUtf8(out)) << out;
  }
  EXPECT_EQ(Json(Json::Object{{"k\xff", 1}}).dump(), "{\"k\xEF\xBF\xBD\":1}");
}

}  // namespace
}  // namespace eng
