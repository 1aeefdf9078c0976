#include "web/store_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(StoreWatch, SeesEachWriteRenameAndRemovalOnce) {
  const fs::path dir = fs::temp_directory_path() / "vorn-store-watch-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "prefs.txt") << "isBackgroundMusic\tint\t0\n";
  StoreWatch watch(dir.string());
  EXPECT_FALSE(watch.Changed()) << "nothing written since it started";

  // The store writes a temporary file and renames it over the old one.
  std::ofstream(dir / "prefs.txt.tmp") << "isBackgroundMusic\tint\t1\n";
  fs::rename(dir / "prefs.txt.tmp", dir / "prefs.txt");
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed());

  std::ofstream(dir / "reminders.tsv") << "id\n";
  EXPECT_TRUE(watch.Changed());
  fs::remove(dir / "reminders.tsv");
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed());
  fs::remove_all(dir);
}

}  // namespace
