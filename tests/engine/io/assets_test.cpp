/*
 * Writes small SVG files into a temporary asset folder and checks the size that Assets reports for
 * them as sprites. A table drives the size rules: a case gives the text of a file and either the
 * size expected or the missing flag. A second test asks twice for a picture that does not exist
 * and counts the lines logged. Sprites are asked for by bare name, while the files lie under art/
 * with the ending .svg.
 */
#include "engine/io/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace eng {
namespace {

struct SvgCase {
  // Printed when a check fails, as the file names are only numbers.
  const char* what;
  const char* text;  // the file's start
  float width, height;
  bool missing;
};

// A picture's size comes from its root element alone: width and height (a unit after the number
// is allowed), else the viewBox; a picture with neither draws nothing.
TEST(AssetsSpriteSize, ReadsTheRootElementsSize) {
  // Size comes from one source or the other, never half from each: width 0 and height 5 with a
  // viewBox of 7 by 8 give 7 by 8, not 7 by 5.
  const std::vector<SvgCase> cases = {
      {"width and height", R"(<svg xmlns="x" width="560" height="760" viewBox="0 0 1 1">)", 560,
       760, false},
      {"units after the numbers", R"(<svg width="96px" height="48.5px">)", 96, 48.5f, false},
      {"spaces around the equals sign", "<svg\n\twidth = \"12\"\theight=  \"34\">", 12, 34, false},
      {"the viewBox without a size", R"(<svg viewBox="0 0 300 200">)", 300, 200, false},
      {"a zero width falls back to the viewBox", R"(<svg width="0" height="5" viewBox="0 0 7 8">)",
       7, 8, false},
      {"a prolog before the root", "<?xml version=\"1.0\"?>\n<svg height=\"2\" width=\"3\">", 3, 2,
       false},
      {"a longer name ending in width is not the width",
       R"(<svg stroke-width="9" data-height="9" viewBox="0 0 4 5">)", 4, 5, false},
      {"an unquoted value is not read", R"(<svg width=10 height=20 viewBox="0 0 1 2">)", 1, 2,
       false},
      {"the first of two is read", R"(<svg width="6" height="7" width="60" height="70">)", 6, 7,
       false},
      {"a value with no closing quote", R"(<svg width="6 height="7)", 0, 0, true},
      {"a child's size is not the root's", R"(<svg><rect width="5" height="5"/></svg>)", 0, 0,
       true},
      {"no svg element", R"(<html width="5" height="5">)", 0, 0, true},
      {"an empty file", "", 0, 0, true},
  };
  const testsupport::TempDir root("assets");
  std::filesystem::create_directories(root.file("art"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "case" + std::to_string(i);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // sprite is loaded.
    std::ofstream(root.file("art/" + name + ".svg")) << cases[i].text;
    Assets assets(root.path());
    const Sprite s = assets.GetSprite(name);
    EXPECT_EQ(s->missing, cases[i].missing) << cases[i].what;
    if (s->missing) continue;  // its size means nothing
    EXPECT_FLOAT_EQ(s->width, cases[i].width) << cases[i].what;
    EXPECT_FLOAT_EQ(s->height, cases[i].height) << cases[i].what;
  }
}

TEST(AssetsSpriteSize, AMissingFileDrawsNothingAndSaysSoOnce) {
  const testsupport::TempDir root("assets");
  std::vector<std::string> lines;
  Assets assets(root.path(), [&](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(assets.GetSprite("nowhere")->missing);
  EXPECT_TRUE(assets.GetSprite("nowhere")->missing);
  // Two lookups, one line: a picture asked for again does not fill the log.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Missing picture"), std::string::npos);
}

}  // namespace
}  // namespace eng
