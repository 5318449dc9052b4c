/*
 * Draws many values from seeded Random sources and checks their bounds, their spread and that
 * equal seeds give equal runs. The seeds are fixed, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/random.hpp"

using namespace kc;

TEST(RandomSource, IntegerRangesAreHalfOpenAndReversedRangesExcludeTheLowEnd) {
  struct Case { int a, b, lo, hi; };
  // The first bound is included and the second is not, whichever is larger: (2, -6) gives -5 to 2.
  // Equal bounds give that one value.
  const Case cases[] = {{0, 68, 0, 67}, {34, 68, 34, 67}, {-10, 10, -10, 9}, {2, -6, -5, 2}, {5, 5, 5, 5}, {0, 1, 0, 0}};
  Random r(7);
  for (const auto& c : cases) {
    std::map<int, int> seen;
    // The widest case has 68 values, so each is expected about 59 times and a gap is very
    // unlikely.
    for (int i = 0; i < 4000; ++i) {
      int v = r.range(c.a, c.b);
      ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
      ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
      ++seen[v];
    }
    // Every value of the range comes up.
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << c.a << ".." << c.b;
  }
}

TEST(RandomSource, FractionsAreClosedAndTheSameSeedGivesTheSameRun) {
  Random a(42), b(42), c(43);
  // Both start beyond the opposite end of the range, so the first draw replaces them.
  float lo = 1, hi = 0;
  bool differs = false;
  for (int i = 0; i < 200000; ++i) {
    float x = a.range(0.41f, 0.8f);
    ASSERT_EQ(x, b.range(0.41f, 0.8f));
    differs |= x != c.range(0.41f, 0.8f);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
    ASSERT_GE(x, 0.41f);
    ASSERT_LE(x, 0.8f);
  }
  EXPECT_TRUE(differs);
  EXPECT_LT(lo, 0.4101f);
  EXPECT_GT(hi, 0.7999f);
  for (int i = 0; i < 100; ++i) {
    EXPECT_NEAR(glm::length(a.on_unit_sphere()), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(a.rotation()), 1.0f, 1e-5f);
  }
}
