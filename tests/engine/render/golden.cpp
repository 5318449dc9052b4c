/*
 * Compares a rendered frame with a stored PNG and leaves pictures behind for looking into a
 * failure. The frame is first checked for size, flipped to the top-first row order of PNG and
 * saved as the actual picture, so later failures can point to it. Then a missing golden is either
 * created or reported, and an existing one is decoded and compared pixel by pixel. Nothing is kept
 * between calls except the files, which are named after `name`, so two checks sharing a name
 * overwrite each other's output.
 */
#include "keycube/build_paths.hpp"
#include "tests/engine/render/golden.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/io/png_codec.hpp"

namespace kc::test {

namespace {

// Pictures through the engine's own codec, the one the game reads and writes with.
bool read_png_file(const std::string& path, PngImage& out, std::string* error) {
  // `out` is assigned only after a successful decode, so on failure the caller's image is
  // unchanged. `error` may be null.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngDecodeResult r = png_decode(bytes);
  if (!r.ok) {
    if (error) *error = r.error;
    return false;
  }
  out = std::move(r.image);
  return true;
}

bool write_png_file(const std::string& path, const PngImage& image, std::string* error = nullptr) {
  const std::vector<std::uint8_t> bytes = png_encode(image);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // An empty encoding counts as a failure and is tested first, so the write is skipped in that
  // case.
  if (bytes.empty() || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

// Golden pictures live in the source tree, so one created by a test run lands among the fixtures.
std::string golden_path(const std::string& name) {
  return std::string(KEYCUBE_SOURCE_DIR) + "/tests/fixtures/golden/" + name + ".png";
}

namespace {
std::filesystem::path output_dir() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR is treated like an unset one.
  std::filesystem::path dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "keycube_golden";
  std::error_code ec;
  // The error_code form reports failure without throwing, and a directory that already exists is
  // no error.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// Turns the picture upside down, from bottom row first to top row first: with h = 3, input row 0
// lands in row 2. `pixels` must hold w * h entries, which the caller checks beforehand.
PngImage to_png(const std::vector<Color32>& pixels, int w, int h) {
  PngImage img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color32 c = pixels[static_cast<std::size_t>(y) * w + x];
      std::uint8_t* d = &img.rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
      d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
    }
  return img;
}
}  // namespace

::testing::AssertionResult matches_golden(const std::string& name, const std::vector<Color32>& pixels, int width,
                                          int height, GoldenTolerance tol) {
  if (pixels.size() != static_cast<std::size_t>(width) * height)
    return ::testing::AssertionFailure() << name << ": frame has " << pixels.size() << " pixels, expected "
                                         << width * height;
  const PngImage actual = to_png(pixels, width, height);
  const std::string path = golden_path(name);
  const std::filesystem::path out_dir = output_dir();
  const std::string actual_path = (out_dir / (name + ".actual.png")).string();
  // The result is ignored because this picture is only an aid and doesn't decide the test.
  write_png_file(actual_path, actual);

  if (!std::filesystem::exists(path)) {
    // Reached only when the golden is missing, so an existing picture is never overwritten. To
    // renew one, delete it first.
    const char* update = std::getenv("KEYCUBE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      std::string err;
      if (!write_png_file(path, actual, &err))
        return ::testing::AssertionFailure() << name << ": cannot write golden " << path << ": " << err;
      return ::testing::AssertionSuccess() << name << ": wrote new golden " << path;
    }
    return ::testing::AssertionFailure() << name << ": no golden picture at " << path
                                         << " (run with KEYCUBE_UPDATE_GOLDEN=1 to create it; actual frame in "
                                         << actual_path << ")";
  }
  PngImage expected;
  std::string err;
  if (!read_png_file(path, expected, &err))
    return ::testing::AssertionFailure() << name << ": cannot read golden " << path << ": " << err;
  // The loop below uses one index for both images, so their sizes must match before it starts.
  if (expected.width != width || expected.height != height)
    return ::testing::AssertionFailure() << name << ": golden is " << expected.width << "x" << expected.height
                                         << ", frame is " << width << "x" << height;

  // Starts at 255 everywhere. The loop overwrites only red, green and blue, so the difference
  // picture stays opaque.
  PngImage diff{width, height, std::vector<std::uint8_t>(actual.rgba.size(), 255)};
  int worst = 0, worst_x = 0, worst_y = 0, over = 0;
  // An empty box: the lower bounds start too high and the upper ones too low, so the first pixel
  // over the limit sets all four.
  int bx0 = width, by0 = height, bx1 = -1, by1 = -1;
  double sum = 0;
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(row) * width + x) * 4;
      int d = 0;
      // A pixel counts by its worst channel, alpha included: channels off by 2, 5, 0 and 0 give 5.
      for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c])));
      sum += d;
      const int y = height - 1 - row;  // report in bottom-left pixel coordinates
      if (d > worst) worst = d, worst_x = x, worst_y = y;
      if (d > tol.max_difference) {
        ++over;
        bx0 = std::min(bx0, x), bx1 = std::max(bx1, x), by0 = std::min(by0, y), by1 = std::max(by1, y);
      }
      // Four times brighter, so small differences can be seen: 8 shows as 32, and 64 or more as
      // full white.
      const std::uint8_t v = static_cast<std::uint8_t>(std::min(255, d * 4));
      diff.rgba[i] = v, diff.rgba[i + 1] = v, diff.rgba[i + 2] = v;
    }
  }
  const double mean = sum / (static_cast<double>(width) * height);
  // Both limits must hold. With the default tolerances, a frame off by 1 everywhere passes the
  // maximum of 8 but fails the mean of 0.5.
  if (worst <= tol.max_difference && mean <= tol.mean_difference) return ::testing::AssertionSuccess();
  const std::string diff_path = (out_dir / (name + ".diff.png")).string();
  write_png_file(diff_path, diff);
  std::ostringstream msg;
  msg << name << ": differs from " << path << "\n  largest difference " << worst << " (allowed "
      << tol.max_difference << ") at pixel (" << worst_x << ", " << worst_y << ") from the bottom left\n  mean "
      << mean << " (allowed " << tol.mean_difference << ")\n  " << over << " pixels over the maximum";
  // A frame can fail on the mean alone. Then no pixel is over the maximum and the box is still
  // empty, so it is left out.
  if (over > 0) msg << " within x " << bx0 << ".." << bx1 << ", y " << by0 << ".." << by1;
  msg << "\n  actual: " << actual_path << "\n  difference: " << diff_path;
  return ::testing::AssertionFailure() << msg.str();
}

}  // namespace kc::test
