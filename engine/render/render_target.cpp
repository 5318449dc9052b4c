/*
 * Owns a framebuffer with a colour and a depth-stencil texture, and copies framebuffer pixels back
 * to memory. Creating and resizing both end in allocate, which records the id of the live context;
 * release compares that id before deleting anything. The block and whole-target reads go through
 * one free function that puts the previous read binding back. Rows stay in GL's bottom-first order
 * until rows_top_first flips them.
 */
#include "engine/render/render_target.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/render/gl_context.hpp"

namespace kc {

std::unique_ptr<RenderTarget> RenderTarget::create(int width, int height, std::string* error) {
  if (gl_live_context_id() == 0) {
    if (error) *error = "no GL context";
    return nullptr;
  }
  std::unique_ptr<RenderTarget> t(new RenderTarget());
  // A request for 0 by 0 becomes 1 by 1, since a texture with no area cannot complete a
  // framebuffer.
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  if (!t->allocate(error)) return nullptr;
  return t;
}

RenderTarget::~RenderTarget() { release(); }

bool RenderTarget::allocate(std::string* error) {
  gl_context_ = gl_live_context_id();
  // Remembered so that allocating in the middle of a frame does not redirect the caller's drawing;
  // it is bound again before the status is judged.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &color_);
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width_, height_, 0, GL_DEPTH_STENCIL,
               GL_UNSIGNED_INT_24_8, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "framebuffer incomplete";
    release();
    return false;
  }
  return true;
}

void RenderTarget::release() {
  // GL names belong to one context. Under another one the same numbers could name other objects,
  // so they are only forgotten, not deleted.
  if (fbo_ != 0 && gl_context_ == gl_live_context_id()) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &color_);
    glDeleteTextures(1, &depth_);
  }
  fbo_ = color_ = depth_ = 0;
}

bool RenderTarget::resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // The fbo_ test lets a target whose last allocation failed try again at the same size.
  if (width == width_ && height == height_ && fbo_ != 0) return true;
  release();
  // Set before allocate, which takes the texture size from these members.
  width_ = width;
  height_ = height;
  return allocate(nullptr);
}

bool read_framebuffer_pixels(unsigned framebuffer, int x, int y, int w, int h, std::vector<Color32>& out) {
  if (w <= 0 || h <= 0 || gl_live_context_id() == 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(w) * h);
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // Alignment 1 and row length 0 make the rows tightly packed, w * 4 bytes each, which is the
  // layout `out` was sized for.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  return true;
}

std::vector<Color32> read_framebuffer_pixels(unsigned framebuffer, int x, int y, int w, int h) {
  std::vector<Color32> out;
  read_framebuffer_pixels(framebuffer, x, y, w, h, out);
  return out;
}

bool RenderTarget::read_pixels_into(std::vector<Color32>& out) const {
  if (fbo_ == 0) return false;
  return read_framebuffer_pixels(fbo_, 0, 0, width_, height_, out);
}

std::vector<std::uint8_t> rows_top_first(const std::vector<Color32>& pixels, int w, int h) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  if (pixels.size() < static_cast<std::size_t>(w) * h) return {};
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  // With h = 3, source row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
  for (int r = 0; r < h; ++r)
    std::memcpy(out.data() + row * (h - 1 - r), pixels.data() + static_cast<std::size_t>(r) * w, row);
  return out;
}

std::vector<Color32> RenderTarget::read_pixels(int x, int y, int w, int h) const {
  // Clamping both edges shrinks the block instead of moving it: x = -10 and w = 30 on a target 100
  // wide read columns 0 to 19. A block wholly outside gets no width or height, and the result is
  // empty.
  const int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
  const int x1 = std::clamp(x + w, 0, width_), y1 = std::clamp(y + h, 0, height_);
  if (fbo_ == 0) return {};
  return read_framebuffer_pixels(fbo_, x0, y0, x1 - x0, y1 - y0);
}

std::vector<std::uint8_t> RenderTarget::read_rgba_top_first() const {
  return rows_top_first(read_pixels(), width_, height_);
}

bool RenderTarget::read_into(Texture& dest, int x, int y, int w, int h, int dest_x, int dest_y) const {
  // Refused rather than clamped, because read_pixels would return a smaller block than the w by h
  // handed to set_block.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return false;
  if (dest_x < 0 || dest_y < 0 || dest_x + w > dest.width() || dest_y + h > dest.height()) return false;
  const std::vector<Color32> block = read_pixels(x, y, w, h);
  if (block.empty()) return false;
  return dest.set_block(dest_x, dest_y, w, h, block);
}

}  // namespace kc
