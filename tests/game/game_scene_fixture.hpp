#pragma once
// The real game scenes on a headless engine with a temporary data folder.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/io/png_codec.hpp"
#include "engine/physics/physics_query.hpp"
#include "engine/render/render_module.hpp"
#include "tests/engine/core/engine_fixture.hpp"

namespace kc::test {

inline std::unique_ptr<Engine> make_game_engine(std::uint64_t seed = 1, int screen_w = 1080, int screen_h = 1920) {
  EngineOptions o;
  o.seed = seed;
  o.screen_width = screen_w;
  o.screen_height = screen_h;
  o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes",
                  std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes"};
  return make_engine(o);
}

// Real pictures: the engine draws headless on EGL. Null when it cannot (the
// caller's assertion then says why).
inline RenderModule* add_headless_drawing(Engine& e, std::string* error) { return install_render(e, true, error); }

inline void load_game_scene(Engine& e, const std::string& name) {
  std::string err;
  ASSERT_TRUE(e.load_scene_now(name, &err)) << err;
}

inline void run_frames(Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.frame();
}

// Frames until `cond` holds; false if it did not within `max_frames`.
inline bool run_frames_until(Engine& e, const std::function<bool()>& cond, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    if (cond()) return true;
    e.frame();
  }
  return cond();
}

inline void write_png_file(Engine& e, const std::string& name, int w, int h, std::uint8_t r, std::uint8_t g,
                           std::uint8_t b, std::uint8_t a = 255) {
  PngImage img{w, h, {}};
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, a});
  auto bytes = png_encode(img);
  ASSERT_FALSE(bytes.empty());
  std::string err;
  ASSERT_TRUE(e.files().write_all(name, bytes, &err)) << err;
}

inline void write_raw_file(Engine& e, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::string err;
  ASSERT_TRUE(e.files().write_all(name, bytes, &err)) << err;
}

inline std::optional<PngImage> read_png_file(Engine& e, const std::string& name) {
  auto bytes = e.files().read_all(name);
  if (!bytes) return std::nullopt;
  auto r = png_decode(*bytes);
  if (!r.ok) return std::nullopt;
  return r.image;
}

// RGBA of pixel (x, y) with y counted from the bottom, as textures count.
inline std::array<std::uint8_t, 4> png_pixel(const PngImage& img, int x, int y) {
  const size_t i = (static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4;
  return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

// A PNG whose header claims a huge picture (the rest is cut away).
inline std::vector<std::uint8_t> oversized_png_header() {
  PngImage img{4, 4, std::vector<std::uint8_t>(64, 200)};
  auto bytes = png_encode(img);
  // IHDR width and height, big-endian, at bytes 16..23: 30000 x 30000.
  const std::uint8_t size[8] = {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30};
  for (int i = 0; i < 8; ++i) bytes[16 + i] = size[i];
  return bytes;
}

// Whether a ray straight down at `point` from above meets a collider: false
// in a build without the physics world.
inline bool ray_down_hits(Engine& e, const Vec3& point) {
  RaycastHit hit;
  return raycast(*e.scene(), RayQuery{point + Vec3(0, 20, 0), Vec3(0, -1, 0), 40.0f}, hit);
}

}  // namespace kc::test
