#include "tests/layers/include_layers.h"
#include "tests/layers/link_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Lines(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& line : v) s += line + "\n";
  return s;
}

TEST(Layers, EveryIncludeOfTheTreeRunsDownTheLayers) {
  const std::vector<std::string> wrong = layers::WrongWayIncludes(VORN_SOURCE_DIR);
  EXPECT_TRUE(wrong.empty()) << Lines(wrong);
}

TEST(Layers, PlantedWrongWayIncludesAreNamedByFileAndLine) {
  const std::vector<std::string> wrong =
      layers::WrongWayIncludes(std::string(VORN_SOURCE_DIR) + "/tests/layers/fixture");
  EXPECT_EQ(wrong, (std::vector<std::string>{
                       "engine/time/scheduler.h:3: engine/time may not include app/vorn_init.h",
                       "flashcards/flow_view.h:2: flashcards may not include home/home_manager.h",
                       "home/home_manager.cpp:4: home may not include flashcards/flow_view.h",
                       "kiosk/kiosk_main.cpp:1: folder 'kiosk' has no row in the layer table",
                   }))
      << Lines(wrong);
}

// Bottom up: a folder may include only folders listed above its own row, so no arrow can come
// back round.
TEST(Layers, EachRowIncludesOnlyRowsAboveIt) {
  std::vector<std::string_view> above;
  for (const layers::Layer& row : layers::kLayers) {
    for (std::string_view target : row.mayInclude)
      EXPECT_NE(std::find(above.begin(), above.end(), target), above.end())
          << row.folder << " may include " << target << ", which is not listed above it";
    above.push_back(row.folder);
  }
}

// The table and the build say the same thing: each folder links exactly the folders its row
// allows, so an include the table allows also links, and a link cannot open a way the table
// forbids.
TEST(Layers, TheTableIsWhatTheBuildLinks) {
  const std::vector<std::string> differences = layers::TableAgainstLinks(VORN_SOURCE_DIR);
  EXPECT_TRUE(differences.empty()) << Lines(differences);
}

TEST(Layers, PlantedDifferencesBetweenTableAndLinksAreNamedByFolder) {
  const std::vector<layers::Layer> table = {
      {"engine/time", {}},
      {"app", {"engine/time"}},
      {"flashcards", {"app", "engine/time"}},
      {"home", {"notifications", "app", "engine/time"}},
  };
  const std::vector<std::string> differences =
      layers::TableAgainstLinks(std::string(VORN_SOURCE_DIR) + "/tests/layers/fixture", table);
  EXPECT_EQ(differences,
            (std::vector<std::string>{
                "home: the table allows notifications, which its libraries do not link",
                "home: links flashcards, which the table does not allow",
            }))
      << Lines(differences);
}

}  // namespace
