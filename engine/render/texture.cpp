/*
 * Keeps a picture as CPU pixels and brings its OpenGL copy up to date on demand. Edits change the
 * pixels and grow one dirty rectangle, apply() queues the upload, and gpu_texture() carries it out
 * and returns the texture name. Pixels of a deferred texture are made by run_source() on first
 * use, may be freed after an upload, and are made again for a later read. The first edit from
 * outside the source ends that cycle, since the source could no longer reproduce the pixels. So a
 * method that touches pixels_ must first make them or replace them all, and one that writes must
 * also call edited() and mark_dirty().
 */
#include "engine/render/texture.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/gl_context.hpp"

namespace kc {

namespace {
// Clamping comes before the narrowing cast, so out-of-range values can't wrap: 1.2 gives 255, and
// 0.5 gives 127.5, rounded to 128.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }
}  // namespace

Color32 to_color32(const Color& c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}; }

Color to_color(Color32 c) { return Color(c.r, c.g, c.b, c.a) / 255.0f; }

// Nothing is queued here, yet a new texture still reaches the GPU without apply(), because
// gpu_texture() queues a full upload when it creates the name.
Texture::Texture(int width, int height, bool mipmaps) : mipmaps_(mipmaps) {
  filter_ = FilterMode::bilinear;
  resize(width, height);
}

Texture::~Texture() { release_gpu(); }

std::shared_ptr<Texture> Texture::make_deferred(int width, int height, bool mipmaps,
                                                std::function<bool(Texture&)> source) {
  // Built at 1 x 1 so that the full pixel array isn't allocated yet; the real size is written in
  // afterwards and run_source() allocates to it.
  auto t = std::make_shared<Texture>(1, 1, mipmaps);
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  // Copied before the move below, which empties `source`.
  t->remake_ = source;
  t->source_ = std::move(source);
  t->mark_dirty(0, 0, t->width_, t->height_);
  return t;
}

void Texture::run_source() const {
  // Textures are made non-const (make / make_deferred); only the pixels'
  // first making happens behind a const reader.
  auto& self = const_cast<Texture&>(*this);
  // Taken out before the call, so writes made by the source find source_ empty and don't start it
  // again.
  auto source = std::move(self.source_);
  self.source_ = nullptr;
  self.pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32{});
  // While this is set, edited() leaves remake_ alone, so the source's own writes don't count as
  // edits.
  self.making_ = true;
  const bool made = source && source(self);
  self.making_ = false;
  if (!made) {
    // A source that failed halfway may have left some pixels behind.
    std::fill(self.pixels_.begin(), self.pixels_.end(), Color32{});
    self.remake_ = nullptr;  // transparent now and every time: nothing to make again
  }
  self.mark_dirty(0, 0, width_, height_);
}

void Texture::let_go_of_uploaded_pixels() {
  if (!remake_ || pending_ || gl_id_ == 0) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<Color32>().swap(pixels_);
  source_ = remake_;
}

std::size_t Texture::resident_bytes() const {
  std::size_t gpu = static_cast<std::size_t>(gl_width_) * gl_height_ * sizeof(Color32);
  // Each mip level has a quarter of the texels of the one above, and 1/4 + 1/16 + ... approaches
  // 1/3.
  if (mipmaps_) gpu += gpu / 3;
  return pixels_.capacity() * sizeof(Color32) + gpu;
}

std::shared_ptr<Texture> Texture::clone() const {
  make_pixels();
  auto out = std::make_shared<Texture>(width_, height_, mipmaps_);
  out->filter_ = filter_;
  out->wrap_ = wrap_;
  // The copy gets the pixels but no source, so it keeps them on the CPU for good.
  out->pixels_ = pixels_;
  out->mark_dirty(0, 0, width_, height_);
  out->pending_ = true;
  return out;
}

void Texture::set_filter(FilterMode f) {
  filter_ = f;
  sampler_dirty_ = true;
}

void Texture::set_wrap(WrapMode w) {
  wrap_ = w;
  sampler_dirty_ = true;
}

void Texture::resize(int width, int height) {
  source_ = nullptr;  // the new pixels are transparent black, nothing to make
  edited();
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32{});
  mark_dirty(0, 0, width_, height_);
}

Color32 Texture::pixel(int x, int y) const {
  make_pixels();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::set_pixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  make_pixels();
  edited();
  pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
  mark_dirty(x, y, 1, 1);
}

bool Texture::set_pixels(std::span<const Color32> pixels) {
  // Must come before the size check: a deferred texture's pixels_ doesn't have its full size until
  // they are made.
  make_pixels();
  if (pixels.size() != pixels_.size()) return false;
  edited();
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  mark_dirty(0, 0, width_, height_);
  return true;
}

void Texture::fill(Color32 c) {
  make_pixels();
  edited();
  std::fill(pixels_.begin(), pixels_.end(), c);
  mark_dirty(0, 0, width_, height_);
}

std::vector<Color32> Texture::get_block(int x, int y, int w, int h) const {
  // Refused before make_pixels(), so a bad request never runs the source.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return {};
  make_pixels();
  std::vector<Color32> out(static_cast<std::size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    const Color32* src = &pixels_[static_cast<std::size_t>(y + row) * width_ + x];
    std::copy(src, src + w, out.begin() + static_cast<std::ptrdiff_t>(row) * w);
  }
  return out;
}

bool Texture::set_block(int x, int y, int w, int h, std::span<const Color32> pixels) {
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return false;
  if (pixels.size() != static_cast<std::size_t>(w) * h) return false;
  make_pixels();
  edited();
  for (int row = 0; row < h; ++row) {
    const Color32* src = pixels.data() + static_cast<std::ptrdiff_t>(row) * w;
    std::copy(src, src + w, pixels_.begin() + static_cast<std::ptrdiff_t>(y + row) * width_ + x);
  }
  mark_dirty(x, y, w, h);
  return true;
}

Color Texture::sample_bilinear(float u, float v) const {
  if (!std::isfinite(u)) u = 0;
  if (!std::isfinite(v)) v = 0;
  // The half shifts texel centres onto whole numbers: at width 4, u = 0.5 gives 1.5, halfway
  // between texels 1 and 2. The clamp holds whatever wrap_ says.
  const float fx = std::clamp(u * width_ - 0.5f, 0.0f, static_cast<float>(width_ - 1));
  const float fy = std::clamp(v * height_ - 0.5f, 0.0f, static_cast<float>(height_ - 1));
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
  const float tx = fx - x0, ty = fy - y0;
  const Color bottom = glm::mix(pixel_color(x0, y0), pixel_color(x1, y0), tx);
  const Color top = glm::mix(pixel_color(x0, y1), pixel_color(x1, y1), tx);
  return glm::mix(bottom, top, ty);
}

bool Texture::from_rgba_top_first(std::span<const std::uint8_t> rgba, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
  if (rgba.size() < row_bytes * height) return false;
  edited();
  // Every pixel is replaced: a picture not made yet need not be.
  if (source_ || width != width_ || height != height_) resize(width, height);
  for (int row = 0; row < height; ++row) {
    // Flips the rows: at height 3, row 0 reads source row 2.
    const std::uint8_t* src = rgba.data() + row_bytes * (height - 1 - row);
    std::memcpy(&pixels_[static_cast<std::size_t>(row) * width], src, row_bytes);
  }
  mark_dirty(0, 0, width_, height_);
  return true;
}

std::vector<std::uint8_t> Texture::to_rgba_top_first() const {
  make_pixels();
  const std::size_t row_bytes = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> out(row_bytes * height_);
  for (int row = 0; row < height_; ++row)
    std::memcpy(out.data() + row_bytes * (height_ - 1 - row), &pixels_[static_cast<std::size_t>(row) * width_],
                row_bytes);
  return out;
}

// Keeps one rectangle around all changes: single pixels at (2, 2) and (10, 5) give x 2..11, y
// 2..6, so 36 texels are sent for two edits.
void Texture::mark_dirty(int x, int y, int w, int h) {
  if (dirty_x1_ <= dirty_x0_ || dirty_y1_ <= dirty_y0_) {
    dirty_x0_ = x, dirty_y0_ = y, dirty_x1_ = x + w, dirty_y1_ = y + h;
    return;
  }
  dirty_x0_ = std::min(dirty_x0_, x);
  dirty_y0_ = std::min(dirty_y0_, y);
  dirty_x1_ = std::max(dirty_x1_, x + w);
  dirty_y1_ = std::max(dirty_y1_, y + h);
}

void Texture::apply(bool update_mipmaps) {
  pending_ = true;
  // Stays set until the upload, so a later apply(false) can't cancel a mipmap rebuild already
  // asked for.
  mip_pending_ = mip_pending_ || (update_mipmaps && mipmaps_);
  ++version_;
}

unsigned Texture::gpu_texture() {
  const unsigned live = gl_live_context_id();
  if (live == 0) return 0;
  if (gl_id_ != 0 && gl_context_ != live) {
    // Made in a context that is gone (or another one): start over.
    gl_id_ = 0;
    gl_width_ = gl_height_ = 0;
  }
  if (gl_id_ == 0) {
    glGenTextures(1, &gl_id_);
    gl_context_ = live;
    sampler_dirty_ = true;
    pending_ = true;
    mip_pending_ = mipmaps_;
    mark_dirty(0, 0, width_, height_);
  }
  if (pending_) {
    // The order matters: upload() reads the pixels and clears pending_, without which they would
    // not be let go.
    make_pixels();
    upload();
    let_go_of_uploaded_pixels();
  }
  if (sampler_dirty_) apply_sampler_state();
  return gl_id_;
}

void Texture::upload() {
  glBindTexture(GL_TEXTURE_2D, gl_id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // New storage takes the whole picture, whatever the dirty rectangle says, and its mipmaps must
  // be rebuilt.
  if (gl_width_ != width_ || gl_height_ != height_) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    gl_width_ = width_;
    gl_height_ = height_;
    mip_pending_ = mipmaps_;
  } else if (dirty_x1_ > dirty_x0_ && dirty_y1_ > dirty_y0_) {
    const int x0 = std::clamp(dirty_x0_, 0, width_), y0 = std::clamp(dirty_y0_, 0, height_);
    const int x1 = std::clamp(dirty_x1_, 0, width_), y1 = std::clamp(dirty_y1_, 0, height_);
    // Lets OpenGL step over full picture rows while reading a narrower block. It is context-wide
    // state, so it is reset after the call.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                    &pixels_[static_cast<std::size_t>(y0) * width_ + x0]);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  if (mipmaps_ && mip_pending_) glGenerateMipmap(GL_TEXTURE_2D);
  dirty_x0_ = dirty_y0_ = dirty_x1_ = dirty_y1_ = 0;
  pending_ = false;
  mip_pending_ = false;
}

void Texture::apply_sampler_state() {
  glBindTexture(GL_TEXTURE_2D, gl_id_);
  GLint min_filter = GL_LINEAR, mag_filter = GL_LINEAR;
  switch (filter_) {
    case FilterMode::point:
      // A mipmap filter is chosen only when a chain is built; without one the texture would be
      // incomplete and not sample properly.
      min_filter = mipmaps_ ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
      mag_filter = GL_NEAREST;
      break;
    case FilterMode::bilinear:
      min_filter = mipmaps_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
      break;
    case FilterMode::trilinear:
      min_filter = mipmaps_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
      break;
  }
  const GLint wrap = wrap_ == WrapMode::repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  sampler_dirty_ = false;
}

void Texture::release_gpu() {
  // Only the context that made the name may delete it; in any other case the name is just
  // forgotten.
  if (gl_id_ != 0 && gl_context_ == gl_live_context_id()) glDeleteTextures(1, &gl_id_);
  gl_id_ = 0;
  gl_width_ = gl_height_ = 0;
}

}  // namespace kc
