#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_names.h"

namespace {

// The quoted names in the page's `const scenes = [...]`, in order; empty when the line is gone.
std::vector<std::string> PageScenes(const std::string& script) {
  std::smatch list;
  if (!std::regex_search(script, list, std::regex(R"(const scenes = \[([^\]]*)\];)"))) return {};
  std::vector<std::string> names;
  const std::string inside = list[1].str();
  const std::regex quoted(R"re("([^"]*)")re");
  for (auto it = std::sregex_iterator(inside.begin(), inside.end(), quoted);
       it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1].str());
  return names;
}

// The page hands `?scene=` to the app only for a name on its list; a scene missing there opens
// the home screen instead in the browser, while --scene opens it on the desktop.
TEST(PageScenes, ThePageOpensTheScenesALaunchCanOpen) {
  std::ifstream in(VORN_SOURCE_DIR "/web/page/app.js");
  ASSERT_TRUE(in) << "web/page/app.js not found";
  std::stringstream script;
  script << in.rdbuf();
  const std::vector<std::string> expected(scene_names::kOpenable.begin(),
                                          scene_names::kOpenable.end());
  EXPECT_EQ(PageScenes(script.str()), expected)
      << "web/page/app.js: `const scenes` must list app/scene_names.h's kOpenable, in order";
}

}  // namespace
