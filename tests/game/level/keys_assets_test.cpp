/*
 * Runs the built asset tool as a separate process and judges it by its exit status and the files
 * it leaves. The main test runs it into two temporary folders, decodes the faces and reads the
 * clip headers of the first, and compares the numbered faces and the clips byte for byte with the
 * second. The other tests compare the generated key fragment with the one in the source tree and
 * expect an empty command line to fail.
 */
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/png_codec.hpp"
#include "tests/engine/io/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so callers check the decode
// result or the size before they trust the bytes.
std::vector<std::uint8_t> bytes_of(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Alpha is every fourth byte, starting at index 3. Anything below 255 counts, so a faintly
// see-through pixel is found too.
size_t transparent_pixels(const kc::PngImage& img) {
  size_t n = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] != 255;
  return n;
}

const fs::path kTool = fs::path(KEYCUBE_BUILD_DIR) / "keycube_make_assets";

// The result is the raw status of std::system, so the tests compare it only with zero.
int run(const std::string& args) { return std::system((kTool.string() + " " + args + " 2>/dev/null").c_str()); }

// The top byte is widened to unsigned before the shift, which keeps a value of 128 or more out of
// the sign bit of an int. The caller must make sure that four bytes exist at the offset.
std::uint32_t le32(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(KeysAssetTool, WritesDecodableFacesAndClipsTheSameEveryTime) {
  ASSERT_TRUE(fs::exists(kTool));
  kc::test::TempFolder a, b;
  ASSERT_EQ(run(a.path().string()), 0);
  ASSERT_EQ(run(b.path().string()), 0);
  for (int n = 0; n <= 83; ++n) {
    const auto file = a.path() / "faces" / (std::to_string(n) + ".png");
    auto bytes = bytes_of(file);
    auto r = kc::png_decode(bytes);
    ASSERT_TRUE(r.ok) << file << ": " << r.error;
    EXPECT_EQ(r.image.height, n == 83 ? 214 : KEYCUBE_STOCK_FACE_PX) << n;
    EXPECT_GE(r.image.width, n == 83 ? 512 : KEYCUBE_STOCK_FACE_PX) << n;
    // Opaque everywhere, corners too: a see-through corner shows as a
    // triangle of whatever lies behind the key.
    EXPECT_EQ(transparent_pixels(r.image), 0u) << n;
    EXPECT_EQ(bytes, bytes_of(b.path() / "faces" / (std::to_string(n) + ".png"))) << "deterministic: " << n;
  }
  // The question faces 0..67 are all different pictures.
  for (int x = 0; x < 68; ++x)
    for (int y = x + 1; y < 68; ++y)
      EXPECT_NE(bytes_of(a.path() / "faces" / (std::to_string(x) + ".png")),
                bytes_of(a.path() / "faces" / (std::to_string(y) + ".png")))
          << x << " " << y;
  for (std::string plain : {"plain", "plain72", "plain78", "plain82"}) {
    auto r = kc::png_decode(bytes_of(a.path() / "faces" / (plain + ".png")));
    ASSERT_TRUE(r.ok) << plain;
    EXPECT_EQ(r.image.height, KEYCUBE_STOCK_FACE_PX) << plain;
    EXPECT_EQ(transparent_pixels(r.image), 0u) << plain;
  }

  std::vector<std::string> clips = {"pop"};
  for (int i = 1; i <= 7; ++i) clips.push_back("note" + std::to_string(i));
  for (const std::string& c : clips) {
    auto w = bytes_of(a.path() / "clips" / (c + ".wav"));
    // This must stop the test on failure: the checks below read fixed offsets up to byte 43.
    ASSERT_GT(w.size(), 44u) << c;
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    // The RIFF size leaves out its own 8-byte header: a 1044-byte file stores 1036 here and 1000
    // in the data size at offset 40.
    EXPECT_EQ(le32(w, 4), w.size() - 8) << c;
    EXPECT_EQ(w[20] | (w[21] << 8), 1) << "PCM";
    EXPECT_EQ(w[22] | (w[23] << 8), 1) << "mono";
    EXPECT_EQ(w[34] | (w[35] << 8), 16) << "16-bit";
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
    EXPECT_EQ(le32(w, 40), w.size() - 44) << c;
    // Not silent.
    int peak = 0;
    // Samples are two bytes, low byte first. The 16-bit cast restores the sign, and widening to
    // int before abs keeps -32768 representable.
    for (size_t i = 44; i + 1 < w.size(); i += 2)
      peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(w[i] | (w[i + 1] << 8)))));
    EXPECT_GT(peak, 5000) << c;
    EXPECT_EQ(w, bytes_of(b.path() / "clips" / (c + ".wav")));
  }
}

TEST(KeysAssetTool, CommittedKeyFragmentMatchesTheLayout) {
  kc::test::TempFolder t;
  const auto out = t.path() / "keys.json";
  ASSERT_EQ(run("--keys-fragment " + out.string()), 0);
  EXPECT_EQ(bytes_of(out), bytes_of(fs::path(KEYCUBE_SOURCE_DIR) / "scenes/level/keys.json"))
      << "scenes/level/keys.json is stale: regenerate it with keycube_make_assets --keys-fragment";
}

TEST(KeysAssetTool, RefusesAWrongCommandLine) { EXPECT_NE(run(""), 0); }

}  // namespace
