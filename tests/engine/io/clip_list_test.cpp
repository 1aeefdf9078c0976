/*
 * Checks how a tab-separated sound list is read from disk. One test mixes good and bad rows and
 * expects the good ones as clips and the bad ones as messages, with the read as a whole still
 * succeeding. The other expects a failure that carries the path when there is no file.
 */
#include "engine/io/clip_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace eng {
namespace {

TEST(ClipList, KeepsTheGoodRowsAndNamesTheBadOnes) {
  const testsupport::TempDir dir("clip-list");
  const std::string path = dir.file("clips.tsv");
  std::ofstream(path) << "clip\tfile\tseconds\n"
                         "tap\ttap.ogg\t0.25\r\n"
                         "\n"
                         "no-length\tx.ogg\n"
                         "negative\tx.ogg\t-1\n"
                         "words\tx.ogg\tlong\n"
                         "unit\tx.ogg\t2.5s\n"
                         "not-a-number\tx.ogg\tnan\n"
                         "names/001\tnames/001.ogg\t1.5\n";
  const Result<ClipList> list = ReadClipList(path);
  ASSERT_TRUE(list) << list.error();
  // The tap row ends in a carriage return and still reads as 0.25 seconds.
  ASSERT_EQ(list->clips.size(), 2u);
  EXPECT_EQ(list->clips[0].name, "tap");
  EXPECT_EQ(list->clips[0].file, "tap.ogg");
  EXPECT_DOUBLE_EQ(list->clips[0].seconds, 0.25);
  EXPECT_EQ(list->clips[1].file, "names/001.ogg");
  // Rows are counted from the header as row 1, and the blank row 3 is counted but not reported, so
  // the first bad row is 4.
  EXPECT_EQ(list->skippedRows,
            (std::vector<std::string>{"row 4: bad clip line", "row 5: bad clip line",
                                      "row 6: bad clip line", "row 7: bad clip line",
                                      "row 8: bad clip line"}));
}

TEST(ClipList, AMissingListIsAFailureNamingIt) {
  const testsupport::TempDir dir("clip-list");
  const Result<ClipList> list = ReadClipList(dir.file("none.tsv"));
  EXPECT_FALSE(list);
  EXPECT_EQ(list.error(), "Missing sound list: " + dir.file("none.tsv"));
}

}  // namespace
}  // namespace eng
