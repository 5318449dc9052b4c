/*
 * Checks how Texture keeps its pixels in memory: access by pixel and block, conversion to and from
 * byte images, bilinear sampling, cloning and the upload bookkeeping. Row 0 is the bottom row,
 * while byte images begin with the top one, so the conversions flip the rows. Tests that need a
 * known picture start from coordinate_texture(), where a misplaced pixel tells where it came from.
 * Block calls that cannot be met in full are refused and change nothing, whereas single pixels
 * outside are clamped on reading and dropped on writing.
 */
#include <gtest/gtest.h>

#include "engine/render/texture.hpp"

using namespace kc;

namespace {
Color32 c32(int r, int g, int b, int a = 255) {
  // The casts are explicit because brace initialisation does not allow narrowing an int to a byte.
  // Values outside 0 to 255 would wrap.
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a)};
}
// A 4 x 3 picture whose pixel (x, y) encodes its own coordinates.
std::shared_ptr<Texture> coordinate_texture() {
  auto t = Texture::make(4, 3, false);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) t->set_pixel(x, y, c32(x * 10, y * 10, 7));
  return t;
}
}  // namespace

TEST(Texture, BlockReadAndWriteUseBottomRowFirst) {
  auto holder = coordinate_texture();
  Texture& t = *holder;
  const std::vector<Color32> block = t.get_block(1, 1, 2, 2);
  ASSERT_EQ(block.size(), 4u);
  EXPECT_EQ(block[0], c32(10, 10, 7));  // (1, 1)
  EXPECT_EQ(block[1], c32(20, 10, 7));  // (2, 1)
  EXPECT_EQ(block[2], c32(10, 20, 7));  // (1, 2): the next row up
  EXPECT_EQ(block[3], c32(20, 20, 7));

  const std::vector<Color32> paint(6, c32(255, 0, 0));
  // Six pixels fill columns 1 to 3 of rows 0 and 1, which touches the right edge without passing
  // it.
  ASSERT_TRUE(t.set_block(1, 0, 3, 2, paint));
  EXPECT_EQ(t.pixel(0, 0), c32(0, 0, 7));  // left of the block untouched
  EXPECT_EQ(t.pixel(1, 0), c32(255, 0, 0));
  EXPECT_EQ(t.pixel(3, 1), c32(255, 0, 0));
  EXPECT_EQ(t.pixel(3, 2), c32(30, 20, 7));  // above the block untouched
}

TEST(Texture, BlocksThatLeaveTheTextureAreRefused) {
  struct Case {
    int x, y, w, h;
  };
  // In turn: starts left of the texture, 3 + 2 passes the 4 columns, 2 + 2 passes the 3 rows, zero
  // width, wider than the texture, negative height.
  const Case cases[] = {{-1, 0, 2, 2}, {3, 0, 2, 1}, {0, 2, 1, 2}, {0, 0, 0, 1}, {0, 0, 5, 3}, {0, 0, 4, -1}};
  for (const Case& c : cases) {
    auto holder = coordinate_texture();
  Texture& t = *holder;
    const std::vector<Color32> before = t.pixels();
    EXPECT_TRUE(t.get_block(c.x, c.y, c.w, c.h).empty()) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    // For 4 x -1 the product is -4, which would become a huge vector size without the max. In the
    // other cases the count matches the block, so the refusal is due to the rectangle.
    const std::vector<Color32> paint(std::max(0, c.w * c.h), c32(1, 2, 3));
    EXPECT_FALSE(t.set_block(c.x, c.y, c.w, c.h, paint));
    // A block that partly overlaps must not write even the part that lies inside.
    EXPECT_EQ(t.pixels(), before);
  }
  auto holder = coordinate_texture();
  Texture& t = *holder;
  // The block fits but needs 4 pixels, and the whole texture needs 12, so lists of 3 and 11 are
  // refused.
  EXPECT_FALSE(t.set_block(0, 0, 2, 2, std::vector<Color32>(3)));  // wrong count
  EXPECT_FALSE(t.set_pixels(std::vector<Color32>(11)));
  EXPECT_TRUE(t.set_pixels(std::vector<Color32>(12, c32(9, 9, 9))));
  EXPECT_EQ(t.pixel(3, 2), c32(9, 9, 9));
}

TEST(Texture, PixelAccessOutsideClampsReadsAndIgnoresWrites) {
  auto holder = coordinate_texture();
  Texture& t = *holder;
  // x and y clamp separately: (-5, 1) reads (0, 1), and (99, 99) reads the top-right pixel (3, 2).
  EXPECT_EQ(t.pixel(-5, 1), c32(0, 10, 7));
  EXPECT_EQ(t.pixel(99, 99), c32(30, 20, 7));
  const std::vector<Color32> before = t.pixels();
  // Column 4 is the first one outside. A write clamped like the reads would change (3, 0).
  t.set_pixel(4, 0, c32(1, 1, 1));
  t.set_pixel(0, -1, c32(1, 1, 1));
  EXPECT_EQ(t.pixels(), before);
}

TEST(Texture, TopFirstConversionFlipsRows) {
  auto holder = coordinate_texture();
  Texture& t = *holder;
  const std::vector<std::uint8_t> rgba = t.to_rgba_top_first();
  ASSERT_EQ(rgba.size(), 4u * 3 * 4);
  // First bytes are the top-left pixel (0, 2).
  EXPECT_EQ(rgba[0], 0);
  EXPECT_EQ(rgba[1], 20);
  // Last pixel is the bottom-right one (3, 0).
  EXPECT_EQ(rgba[rgba.size() - 4], 30);
  EXPECT_EQ(rgba[rgba.size() - 3], 0);

  // Starts at 1 x 1 to show that the conversion resizes the texture to the picture.
  Texture back(1, 1);
  ASSERT_TRUE(back.from_rgba_top_first(rgba, 4, 3));
  EXPECT_EQ(back.width(), 4);
  EXPECT_EQ(back.height(), 3);
  EXPECT_EQ(back.pixels(), t.pixels());
  // One byte short: 47 where 4 x 3 pixels need 48.
  EXPECT_FALSE(back.from_rgba_top_first(std::span(rgba).first(rgba.size() - 1), 4, 3));
  EXPECT_FALSE(back.from_rgba_top_first(rgba, 0, 3));
}

TEST(Texture, BilinearSamplingBlendsTexelCentresAndClampsAtEdges) {
  Texture t(2, 2, false);
  t.set_pixel(0, 0, c32(0, 0, 0, 0));
  t.set_pixel(1, 0, c32(255, 0, 0, 255));
  t.set_pixel(0, 1, c32(0, 255, 0, 255));
  t.set_pixel(1, 1, c32(255, 255, 255, 255));
  struct Case {
    float u, v;
    Color expected;
  };
  // Texel centres lie at (i + 0.5) / 2. In the middle of all four, blue is 1 in one texel and
  // alpha in three, hence 0.25 and 0.75. Channels are averaged as stored: weighted by alpha, red
  // halfway along the bottom row would be 1 and not 0.5.
  const Case cases[] = {
      {0.25f, 0.25f, {0, 0, 0, 0}},            // centre of texel (0, 0)
      {0.75f, 0.25f, {1, 0, 0, 1}},            // centre of texel (1, 0)
      {0.5f, 0.25f, {0.5f, 0, 0, 0.5f}},       // halfway along the bottom row
      {0.5f, 0.5f, {0.5f, 0.5f, 0.25f, 0.75f}},  // middle of all four
      {0.0f, 0.0f, {0, 0, 0, 0}},              // edges clamp, no wrap-around
      {1.0f, 1.0f, {1, 1, 1, 1}},
      {-3.0f, 0.75f, {0, 1, 0, 1}},
      {7.0f, 0.25f, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Color s = t.sample_bilinear(c.u, c.v);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(s[k], c.expected[k], 1e-4f) << "uv " << c.u << "," << c.v << " ch " << k;
  }
}

TEST(Texture, FloatColoursRoundTripThroughBytes) {
  Texture t(1, 1, false);
  t.set_pixel_color(0, 0, Color(1.5f, -0.2f, 0.5f, 1.0f));
  // Out-of-range channels clamp to 255 and 0, and 0.5 * 255 = 127.5 rounds up; truncation would
  // give 127.
  EXPECT_EQ(t.pixel(0, 0), c32(255, 0, 128, 255));
  EXPECT_NEAR(t.pixel_color(0, 0).b, 128 / 255.0f, 1e-6f);
}

TEST(Texture, CloneIsIndependentAndApplyCounts) {
  auto holder = coordinate_texture();
  Texture& t = *holder;
  const auto copy = t.clone();
  t.set_pixel(0, 0, c32(200, 200, 200));
  EXPECT_EQ(copy->pixel(0, 0), c32(0, 0, 7));
  EXPECT_EQ(copy->width(), 4);
  // Taken after the set_pixel() above, so the step to v + 1 is due to apply() and not to the edit.
  const auto v = t.version();
  t.apply();
  EXPECT_TRUE(t.upload_pending());
  EXPECT_EQ(t.version(), v + 1);
}
