// The browser bundle leaves out the pictures no screen draws (content/art/not_in_browser.txt).
// A visit of every screen asks for each picture it draws: none of them may be left out, and
// every picture the bundle carries must be one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/io/assets.h"
#include "tests/support/app_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace {

std::set<std::string> LeftOut() {
  std::ifstream in(std::filesystem::path(VORN_SOURCE_DIR) / "content/art/not_in_browser.txt");
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') names.insert(line);
  return names;
}

std::set<std::string> Minus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

TEST(BrowserPictures, TheBundleCarriesExactlyThePicturesTheScreensDraw) {
  std::set<std::string> all;
  for (const auto& f :
       std::filesystem::directory_iterator(std::filesystem::path(VORN_SOURCE_DIR) / "content/art"))
    if (f.path().extension() == ".svg") all.insert(f.path().stem().string());
  const std::set<std::string> leftOut = LeftOut();
  ASSERT_FALSE(leftOut.empty());
  EXPECT_EQ(Minus(leftOut, all), std::set<std::string>{})
      << "names on the list that are no picture";
  const std::set<std::string> shipped = Minus(all, leftOut);

  testsupport::TempDir dir{"vorn_browser_pictures"};
  apptest::App app(testsupport::HeadlessLaunch(dir.path()));
  app.Start();
  app.Wait(2.6);  // the start-up scene, then the home screen
  for (const char* button :
       {"Canvas/FlashCardButton", "Canvas/MiniGameButton", "Canvas/StarSkyButton"}) {
    app.Run("tap", {button});
    app.Wait(2.5);
    app.Run("key", {"back"});
    app.Wait(2.5);
  }
  const std::vector<std::string> names = app.engine().assets().PictureNames();
  const std::set<std::string> drawn(names.begin(), names.end());
  EXPECT_EQ(Minus(drawn, shipped), std::set<std::string>{})
      << "drawn, but not in the browser bundle";
  EXPECT_EQ(Minus(shipped, drawn), std::set<std::string>{})
      << "in the browser bundle, drawn by no screen";
}

}  // namespace
