// Seeded random play of each screen and of the whole app, checking what must always hold. A
// short run here; tools/random_play plays long runs.
#include "tools/random_play/random_play.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

class RandomPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(RandomPlay, KeepsEveryInvariant) {
  RandomPlayOptions o;
  o.seed = 20261224;
  o.events = 1000;
  o.scene = GetParam();
  const testsupport::TempDir dir("random_play");
  o.dataDir = dir.path();
  o.assetDir = VORN_ASSET_DIR;
  const RandomPlayResult r = RunRandomPlay(o);
  EXPECT_EQ(r.events, o.events);
  for (const std::string& v : r.violations) ADD_FAILURE() << v;
}

INSTANTIATE_TEST_SUITE_P(Screens, RandomPlay,
                         ::testing::Values("1_Homepage", "2_FlashCard", "3_MiniGame", ""),
                         [](const auto& p) {
                           return *p.param ? std::string(p.param).substr(2) : "WholeApp";
                         });

}  // namespace
