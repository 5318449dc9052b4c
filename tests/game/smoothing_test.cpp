/*
 * Checks that eased progress lands exactly on 1, sooner for a larger k, and that a large smoothing
 * step gives a full fraction.
 */
#include <gtest/gtest.h>
#include "game/shared/smoothing.hpp"

using namespace kc::game;

TEST(Smoothing, EasedProgressReachesOneInFiniteTime) {
  struct Case { float k; float lo, hi; };  // seconds to reach 1 at 60 fps
  const Case cases[] = {{1.0f, 2.2f, 2.6f}, {2.0f, 1.0f, 1.4f}};
  for (const auto& c : cases) {
    float t = 0, time = 0;
    int frames = 0;
    // The frame limit ends the loop if t never arrives.
    while (t < 1.0f && frames < 10000) { t = eased_progress(t, c.k, 1.0f / 60); time += 1.0f / 60; ++frames; }
    EXPECT_EQ(t, 1.0f);
    EXPECT_GT(time, c.lo);
    EXPECT_LT(time, c.hi);
  }
  EXPECT_EQ(smooth_fraction(5, 0.5f), 1.0f);
}
