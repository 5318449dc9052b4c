// Pictures a scene names are read from the asset folders; their pixels are
// decoded on first use, and every way of using them sees the file's pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>

#include "engine/io/png_codec.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/gl_context.hpp"
#include "tests/engine/io/temp_folder.hpp"

namespace {

using namespace kc;

// A 3 x 2 picture, top row first as files store it; every pixel differs.
PngImage picture() {
  PngImage img{3, 2, {}};
  for (int i = 0; i < 6; ++i)
    img.rgba.insert(img.rgba.end(), {std::uint8_t(10 + i * 40), std::uint8_t(200 - i * 30), std::uint8_t(i), 255});
  return img;
}

void write_bytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
  test::write_file(p, std::string(b.begin(), b.end()));
}

class TextureAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    ::setenv("KEYCUBE_ASSETS", dir.path().c_str(), 1);
    forget_texture_assets();
    file = png_encode(picture());
    write_bytes(dir / "good.png", file);
  }
  void TearDown() override {
    set_texture_cache_budget(kTextureCacheBudgetBytes);
    forget_texture_assets();
    ::unsetenv("KEYCUBE_ASSETS");
  }
  // Draws need only the GPU copy; tests that upload need a live context.
  static bool gl() {
    GlContext* c = GlContext::shared_headless();
    return c && c->make_current();
  }
  test::TempFolder dir;
  std::vector<std::uint8_t> file;
};

TEST_F(TextureAssets, EveryUseSeesTheFilesPixels) {
  const std::vector<std::uint8_t> expected = picture().rgba;
  // Expected picture after the use, top row first.
  struct Case {
    const char* name;
    std::function<std::vector<std::uint8_t>(Texture&)> use;
  };
  const Case cases[] = {
      {"read top first", [](Texture& t) { return t.to_rgba_top_first(); }},
      {"read one pixel", [](Texture& t) {
         const Color32 c = t.pixel(0, 1);  // row 1 from the bottom is the file's top row
         return std::vector<std::uint8_t>{c.r, c.g, c.b, c.a};
       }},
      {"read all pixels", [](Texture& t) {
         Texture copy(3, 2, false);
         copy.set_pixels(t.pixels());
         return copy.to_rgba_top_first();
       }},
      {"read a block", [](Texture& t) {
         Texture copy(3, 2, false);
         copy.set_block(0, 0, 3, 2, t.get_block(0, 0, 3, 2));
         return copy.to_rgba_top_first();
       }},
      {"copy", [](Texture& t) { return t.clone()->to_rgba_top_first(); }},
      {"paint one pixel first", [](Texture& t) {
         t.set_pixel(2, 0, Color32{1, 2, 3, 4});  // bottom right
         return t.to_rgba_top_first();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forget_texture_assets();
    auto t = load_texture_asset("good.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_FALSE(t->pixels_made()) << "decoded before anything used it";
    std::vector<std::uint8_t> want = expected;
    if (std::string(c.name) == "read one pixel") want.resize(4);
    if (std::string(c.name) == "paint one pixel first") {
      const std::size_t at = (1 * 3 + 2) * 4;  // file row 1 (bottom), column 2
      want[at] = 1, want[at + 1] = 2, want[at + 2] = 3, want[at + 3] = 4;
    }
    EXPECT_EQ(c.use(*t), want);
    EXPECT_TRUE(t->pixels_made());
    EXPECT_EQ(load_texture_asset("good.png"), t) << "one shared texture per file";
  }
}

TEST_F(TextureAssets, DamagedFilesAreRefusedAtLoad) {
  auto cut = file;
  cut.resize(cut.size() - 5);
  auto flipped = file;
  flipped[flipped.size() / 2] ^= 0x40;
  write_bytes(dir / "cut.png", cut);
  write_bytes(dir / "flipped.png", flipped);
  test::write_file(dir / "text.png", "not a picture");
  for (const char* name : {"cut.png", "flipped.png", "text.png", "missing.png"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(load_texture_asset(name));
  }
}

// Chunks whose checksums hold around pixel data that does not decode: found
// only when the pixels are first used, and then drawn transparent.
TEST_F(TextureAssets, UndecodablePixelsAreTransparent) {
  std::vector<std::uint8_t> bad = file;
  // Keep the header, replace the rest with a well-formed but empty image data chunk.
  const std::size_t header_end = 8 + 25;
  bad.resize(header_end);
  const std::uint8_t idat[] = {0, 0, 0, 2, 'I', 'D', 'A', 'T', 0x78, 0x9c};
  bad.insert(bad.end(), std::begin(idat), std::end(idat));
  auto put_crc = [&](std::size_t type_at, std::size_t length) {
    const auto crc = static_cast<std::uint32_t>(::crc32(0, bad.data() + type_at, static_cast<uInt>(length + 4)));
    for (int s = 24; s >= 0; s -= 8) bad.push_back(static_cast<std::uint8_t>(crc >> s));
  };
  put_crc(header_end + 4, 2);
  const std::uint8_t iend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
  const std::size_t iend_at = bad.size();
  bad.insert(bad.end(), std::begin(iend), std::end(iend));
  put_crc(iend_at + 4, 0);
  ASSERT_TRUE(png_chunks_intact(bad));
  ASSERT_FALSE(png_decode(bad).ok);
  write_bytes(dir / "empty_data.png", bad);

  auto t = load_texture_asset("empty_data.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  for (const Color32& c : t->pixels()) EXPECT_EQ(c, Color32{});
}

// A drawn picture keeps only its GPU copy; reading it makes the CPU pixels
// again from the file, the same as before. An edited one keeps its edits.
TEST_F(TextureAssets, DrawnPicturesKeepTheirGpuCopyAndReadTheFileAgain) {
  ASSERT_TRUE(gl()) << "headless GL";
  const std::size_t gpu_bytes = 3 * 2 * 4 + (3 * 2 * 4) / 3;  // with its mipmaps

  auto t = load_texture_asset("good.png");
  ASSERT_TRUE(t);
  ASSERT_NE(t->gpu_texture(), 0u);
  EXPECT_FALSE(t->pixels_made()) << "CPU pixels kept after the upload";
  EXPECT_EQ(t->resident_bytes(), gpu_bytes);
  EXPECT_EQ(t->to_rgba_top_first(), picture().rgba);
  ASSERT_NE(t->gpu_texture(), 0u);
  EXPECT_TRUE(t->pixels_made()) << "nothing new to upload, so the read pixels stay";

  forget_texture_assets();
  auto edited = load_texture_asset("good.png");
  ASSERT_TRUE(edited);
  edited->set_pixel(0, 0, Color32{1, 2, 3, 4});
  edited->apply();
  ASSERT_NE(edited->gpu_texture(), 0u);
  EXPECT_TRUE(edited->pixels_made()) << "an edited picture cannot be made again from its file";
  EXPECT_EQ(edited->pixel(0, 0), (Color32{1, 2, 3, 4}));
}

// Pictures no scene holds stay decoded within the budget, the most recently
// asked for first; past it they go and come back from the file when asked
// for. A held picture stays whatever the budget.
TEST_F(TextureAssets, UnheldPicturesStayWithinTheBudget) {
  ASSERT_TRUE(gl()) << "headless GL";
  for (const char* n : {"a.png", "b.png", "c.png"}) write_bytes(dir / n, file);
  std::weak_ptr<Texture> weak[3];
  const char* names[3] = {"a.png", "b.png", "c.png"};
  for (int i = 0; i < 3; ++i) {
    auto t = load_texture_asset(names[i]);
    ASSERT_TRUE(t);
    ASSERT_NE(t->gpu_texture(), 0u);
    weak[i] = t;
  }
  const std::size_t one = weak[0].lock()->resident_bytes();
  ASSERT_GT(one, 0u);

  set_texture_cache_budget(2 * one);
  EXPECT_TRUE(weak[0].expired()) << "the oldest unheld picture goes past the budget";
  EXPECT_FALSE(weak[1].expired());
  EXPECT_FALSE(weak[2].expired());
  EXPECT_EQ(load_texture_asset("b.png"), weak[1].lock()) << "a kept picture is the same texture";

  auto again = load_texture_asset("a.png");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->to_rgba_top_first(), picture().rgba) << "made again from the file";

  set_texture_cache_budget(0);
  EXPECT_TRUE(weak[1].expired());
  EXPECT_TRUE(weak[2].expired());
  EXPECT_EQ(load_texture_asset("a.png"), again) << "held by this test, so never let go";
}

}  // namespace

