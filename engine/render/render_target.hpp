#pragma once
// An offscreen surface: RGBA8 colour plus depth24/stencil8, both as textures
// so a post effect can sample them. Reading gives rows bottom first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.hpp"

namespace kc {

class RenderTarget {
 public:
  // Needs the current GL context; null (with `error`) if the driver refuses.
  static std::unique_ptr<RenderTarget> create(int width, int height, std::string* error = nullptr);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  unsigned framebuffer() const { return fbo_; }
  unsigned color_texture() const { return color_; }
  unsigned depth_texture() const { return depth_; }
  bool resize(int width, int height);

  // Pixels of the block (clamped to the target), bottom row first.
  std::vector<Color32> read_pixels(int x, int y, int w, int h) const;
  std::vector<Color32> read_pixels() const { return read_pixels(0, 0, width_, height_); }
  // The whole target into `out`, reusing its storage (no allocation when the
  // size is unchanged): for per-frame capture.
  bool read_pixels_into(std::vector<Color32>& out) const;
  // PNG order: top row first, 4 bytes per pixel.
  std::vector<std::uint8_t> read_rgba_top_first() const;
  // Copies the block into `dest` at (dest_x, dest_y); false if it does not fit.
  bool read_into(Texture& dest, int x, int y, int w, int h, int dest_x = 0, int dest_y = 0) const;

 private:
  RenderTarget() = default;
  bool allocate(std::string* error);
  void release();

  int width_ = 0, height_ = 0;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  unsigned gl_context_ = 0;
};

// Reads a block of the given framebuffer (0: the window's), bottom row first.
std::vector<Color32> read_framebuffer_pixels(unsigned framebuffer, int x, int y, int w, int h);
bool read_framebuffer_pixels(unsigned framebuffer, int x, int y, int w, int h, std::vector<Color32>& out);
// Flips rows of a bottom-first RGBA block to top-first bytes.
std::vector<std::uint8_t> rows_top_first(const std::vector<Color32>& bottom_first, int w, int h);

}  // namespace kc
