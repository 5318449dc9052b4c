#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "bench/libpng_reference.hpp"
#include "engine/io/png_codec.hpp"

// Face saving runs after every paint stroke, so its encoder settings are
// chosen here: libpng's defaults (level 6, adaptive filters) against the
// fast candidates, on a picture that looks like a painted key face.
namespace {

using Options = kc::PngEncodeOptions;

kc::PngImage painted_face(int size) {
  kc::PngImage img{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  const float radius = size * 0.08f;
  // Gives the first of a pixel's four bytes without a bounds check, so callers must keep x and y
  // inside the picture.
  auto px = [&](int x, int y) { return &img.rgba[(static_cast<std::size_t>(y) * size + x) * 4]; };
  // Stock face: rounded key cap with a soft vertical gradient and a legend.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // dx and dy measure how far the pixel lies outside the inner rectangle, which is inset by
      // radius on each side. At size 512 the radius is 40.96, so x = 0 gives 40.96 and x = 100
      // gives 0.
      float dx = std::max({radius - x, 0.0f, x - (size - 1 - radius)});
      float dy = std::max({radius - y, 0.0f, y - (size - 1 - radius)});
      // Turns the distance into coverage with a ramp one pixel wide, which smooths the edge. A
      // pixel exactly radius away gets 0.5, hence alpha 127, so the outermost row and column are
      // half transparent.
      float inside = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      auto* p = px(x, y);
      // Integer arithmetic runs the shade from 235 at y = 0 down to 196 in the last row: for size
      // 512, 40 * 511 / 512 is 39.
      std::uint8_t shade = static_cast<std::uint8_t>(235 - 40 * y / size);
      p[0] = p[1] = shade;
      p[2] = static_cast<std::uint8_t>(shade + 10 > 255 ? 255 : shade + 10);
      p[3] = static_cast<std::uint8_t>(255 * inside);
      // A vertical bar and a foot to its right form an L.
      bool legend = (x > size * 0.35 && x < size * 0.42 && y > size * 0.3 && y < size * 0.7) ||
                    (y > size * 0.63 && y < size * 0.7 && x > size * 0.35 && x < size * 0.62);
      if (legend && inside > 0) p[0] = p[1] = p[2] = 40;
    }
  // Paint: soft round brush dabs along random walks, alpha blended.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> u(0, 1);
  for (int stroke = 0; stroke < 40; ++stroke) {
    float x = u(rng) * size, y = u(rng) * size, dir = u(rng) * 6.283f;
    // The radius is 0.6 to 3.6 percent of the side, about 3 to 18 pixels at 512.
    const float r = (0.006f + 0.03f * u(rng)) * size;
    const std::uint8_t col[3] = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
    for (int step = 0; step < 80; ++step) {
      dir += (u(rng) - 0.5f) * 0.6f;
      // Moving half a radius per step makes neighbouring dabs overlap into one continuous stroke.
      x += std::cos(dir) * r * 0.5f;
      y += std::sin(dir) * r * 0.5f;
      // The walk may leave the picture, so the dab's box is clipped to it. A dab wholly outside
      // gives an empty range.
      for (int yy = std::max(0, int(y - r)); yy < std::min(size, int(y + r) + 1); ++yy)
        for (int xx = std::max(0, int(x - r)); xx < std::min(size, int(x + r) + 1); ++xx) {
          float d = std::hypot(xx - x, yy - y) / r;
          if (d >= 1) continue;
          // Opacity is 0.85 at the centre and falls to 0 at the rim.
          float a = 0.85f * (1 - d * d);
          auto* p = px(xx, yy);
          // Paint stays on the key: fully transparent pixels are skipped, and alpha is never
          // changed.
          if (p[3] == 0) continue;
          // Moves each channel towards the brush colour: 200 under a brush value of 40 at opacity
          // 0.85 becomes 64.
          for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] + (col[c] - p[c]) * a);
        }
    }
  }
  return img;
}

// The first call paints both sizes, outside the timed loops. Any size other than 512 gets the 1024
// picture, so a new Arg needs a picture of its own here.
const kc::PngImage& face(int size) {
  static const kc::PngImage small = painted_face(512), large = painted_face(1024);
  return size == 512 ? small : large;
}


void report_size(benchmark::State& state, std::size_t bytes) {
  state.counters["KiB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_PngEncodeLibpngDefault(benchmark::State& state) {
  const auto& img = face(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto file = libpng_default_encode(img);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  report_size(state, bytes);
}
BENCHMARK(BM_PngEncodeLibpngDefault)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_PngEncode(benchmark::State& state, Options options) {
  const auto& img = face(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto file = kc::png_encode(img, options);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  report_size(state, bytes);
}
// The extra arguments fill Options in the order level, filter, strategy. With none, Options{}
// keeps the struct's defaults, as in the chosen case.
#define KC_ENCODE_CASE(name, ...) \
  BENCHMARK_CAPTURE(BM_PngEncode, name, Options{__VA_ARGS__})->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)
KC_ENCODE_CASE(chosen);  // what png_encode(image) uses
KC_ENCODE_CASE(level6_adaptive, 6, Options::Filter::adaptive, Options::Strategy::filtered);
KC_ENCODE_CASE(level1_adaptive, 1, Options::Filter::adaptive, Options::Strategy::filtered);
KC_ENCODE_CASE(level1_sub, 1, Options::Filter::sub, Options::Strategy::standard);
KC_ENCODE_CASE(level1_none, 1, Options::Filter::none, Options::Strategy::standard);
KC_ENCODE_CASE(level1_none_rle, 1, Options::Filter::none, Options::Strategy::rle);
KC_ENCODE_CASE(level1_up_rle, 1, Options::Filter::up, Options::Strategy::rle);
KC_ENCODE_CASE(level2_none, 2, Options::Filter::none, Options::Strategy::standard);

// Reading faces back happens for every key when a level starts.
void BM_PngDecode(benchmark::State& state) {
  // Encoded before the loop with the default options, so only decoding is timed.
  const auto file = kc::png_encode(face(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto r = kc::png_decode(file);
    benchmark::DoNotOptimize(r.image.rgba.data());
  }
}
BENCHMARK(BM_PngDecode)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

// The preference store's commit at the end of a frame, on disk: a few keys
// changed every frame, for five seconds of frames at 60 Hz (the store folds
// its log back about once a second, on its worker, meanwhile; frames faster
// than the game's would never let a fold finish between two commits). The
// time given is the commit's alone. The figure that matters is the longest
// commit (a frame that waits on the disk). On a shared machine a commit is
// sometimes taken off the processor by the scheduler, which says nothing
// about the store: longest_ms is the longest commit the scheduler did not
// interrupt (waiting on the disk still counts), longest_any_ms the longest
// of all, preempted how many were interrupted.
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/io/preference_store.hpp"

namespace {

void BM_PrefsFrameCommit(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "keycube-bench-prefs";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  double longest = 0, longest_any = 0;
  int preempted = 0;
  auto involuntary_switches = [] {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nivcsw;
  };
  {
    kc::PreferenceStore prefs;
    std::string err;
    if (!prefs.open(dir / "prefs.sqlite", &err)) return state.SkipWithError(err.c_str());
    int frame = 0;
    auto next_frame = std::chrono::steady_clock::now();
    for (auto _ : state) {
      next_frame += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next_frame);
      ++frame;
      for (int k = 0; k < 5; ++k) prefs.set_int("key" + std::to_string((frame * 5 + k) % 40), frame);
      prefs.set_string("count_back_time", std::to_string(frame) + ":00:00");
      const long switches = involuntary_switches();
      const auto t0 = std::chrono::steady_clock::now();
      prefs.commit();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      state.SetIterationTime(ms / 1000.0);
      longest_any = std::max(longest_any, ms);
      if (involuntary_switches() == switches) longest = std::max(longest, ms);
      else ++preempted;
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["longest_ms"] = longest;
  state.counters["longest_any_ms"] = longest_any;
  state.counters["preempted"] = preempted;
}
BENCHMARK(BM_PrefsFrameCommit)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
