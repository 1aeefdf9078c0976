/*
 * Drives StoreWatch over a real temporary directory: files are written, renamed and removed, and
 * Changed() must report this on the next call, then fall back to false once asked.
 */
#include "engine/backends/web/store_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(StoreWatch, SeesEachWriteRenameAndRemovalOnce) {
  const testsupport::TempDir tmp("vorn-store-watch");
  const fs::path dir = tmp.path();
  std::ofstream(dir / "prefs.txt") << "isBackgroundMusic\tint\t0\n";
  StoreWatch watch(dir.string());
  EXPECT_FALSE(watch.Changed()) << "nothing written since it started";

  // The store writes a temporary file and renames it over the old one.
  std::ofstream(dir / "prefs.txt.tmp") << "isBackgroundMusic\tint\t1\n";
  // Both the temporary write and this rename come before one Changed() call, which must cover them
  // together.
  fs::rename(dir / "prefs.txt.tmp", dir / "prefs.txt");
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed());

  std::ofstream(dir / "reminders.tsv") << "id\n";
  EXPECT_TRUE(watch.Changed());
  fs::remove(dir / "reminders.tsv");
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed());
}

}  // namespace
