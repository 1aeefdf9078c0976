#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/assets.h"
#include "tests/support/app_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace {

// Every sound the build makes and ships is one a screen asks for: the start-up scene, the home
// screen, the flash cards and the mini game, each made as a visit makes it.
TEST(ClipsUsed, EveryClipShippedIsAskedForByAScreen) {
  testsupport::TempDir dir{"vorn_clips_used"};
  apptest::App app(testsupport::HeadlessLaunch(dir.path()));
  app.StartAtHome();
  app.Run("tap", {"Canvas/FlashCardButton"});
  app.Wait(2.5);
  app.Run("key", {"back"});
  app.Wait(2.5);
  app.Run("tap", {"Canvas/MiniGameButton"});
  app.Wait(2.5);
  eng::Assets& assets = app.engine().assets();
  const std::vector<std::string> shipped = assets.ClipNames();
  EXPECT_GT(shipped.size(), 99u);  // the names, the cheers, the music and the effects
  std::vector<std::string> unused;
  for (const std::string& clip : shipped)
    if (!assets.AskedFor(clip)) unused.push_back(clip);
  EXPECT_EQ(unused, std::vector<std::string>{});
}

}  // namespace
