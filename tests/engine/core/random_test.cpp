/*
 * Checks that draws stay in a half-open range, that an empty range gives its low end, and that
 * equal seeds give equal runs.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace eng {
namespace {

TEST(Random, RangeStaysWithinLowInclusiveHighExclusive) {
  Random r;
  r.Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(3, 8);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 8);
    seen.insert(v);
  }
  // Equality also shows that both ends, 3 and 7, are reached.
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
}

TEST(Random, AnEmptyRangeGivesItsLowEnd) {
  Random r;
  EXPECT_EQ(r.Range(4, 4), 4);
  // Bounds in reverse count as empty too.
  EXPECT_EQ(r.Range(4, 2), 4);
  EXPECT_EQ(r.Range(0, 1), 0);
}

TEST(Random, SeededRunsRepeat) {
  Random a, b;
  a.Seed(99);
  b.Seed(99);
  std::vector<int> x, y;
  for (int i = 0; i < 50; ++i) {
    x.push_back(a.Range(0, 99));
    y.push_back(b.Range(0, 99));
  }
  EXPECT_EQ(x, y);
}

}  // namespace
}  // namespace eng
