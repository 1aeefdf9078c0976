#include "startup/scene_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/scene_names.h"

namespace {

// The home screen is loaded by its position after the start-up scene, the others by name: a
// name that a launch accepts but the build list lacks would open nothing.
TEST(SceneList, StartsWithStartUpThenHomeAndHoldsEveryOpenableScene) {
  const std::vector<eng::SceneDef> list = AppBuildList();
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].name, scene_names::kStartup);
  EXPECT_EQ(list[1].name, scene_names::kHomepage);
  for (std::string_view name : scene_names::kOpenable)
    EXPECT_TRUE(std::any_of(list.begin(), list.end(),
                            [&](const eng::SceneDef& s) { return s.name == name; }))
        << name << " is not in the build list";
}

}  // namespace
