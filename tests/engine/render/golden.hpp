#pragma once
// Golden-picture comparison for rendered frames. A frame passes when the
// largest per-channel difference and the mean over pixels of each pixel's
// largest channel difference stay within the given tolerances (0..255). A
// failure names the worst pixel, how many pixels exceed the maximum and
// their bounding box, and leaves the actual and difference pictures next to
// each other in $TMPDIR/keycube_golden for a look.
//
// Missing golden files fail, unless KEYCUBE_UPDATE_GOLDEN=1 is set: then the
// frame is written as the new golden picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/texture.hpp"

namespace kc::test {

std::string golden_path(const std::string& name);  // tests/fixtures/golden/<name>.png

struct GoldenTolerance {
  float max_difference = 8.0f;
  float mean_difference = 0.5f;
};

// `pixels` are bottom row first, as read back from GL.
::testing::AssertionResult matches_golden(const std::string& name, const std::vector<Color32>& pixels, int width,
                                          int height, GoldenTolerance tolerance = {});

}  // namespace kc::test
