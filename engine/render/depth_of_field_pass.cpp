/*
 * Redirects a camera's drawing into an offscreen target, then draws that picture through the blur
 * shader into the final framebuffer. init must succeed first; after that each use is begin, the
 * caller's drawing, then finish, which samples the target's colour and depth.
 */
#include "engine/render/depth_of_field_pass.hpp"

#include <epoxy/gl.h>

#include "engine/render/shader_sources.hpp"

namespace kc {

bool DepthOfFieldPass::init(std::string* error) {
  return program_.build(shader_sources::fullscreen_vertex, shader_sources::depth_of_field_fragment, "", error);
}

bool DepthOfFieldPass::begin(int width, int height) {
  if (!target_) {
    target_ = RenderTarget::create(width, height);
    if (!target_) return false;
  } else if (!target_->resize(width, height)) {
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
  glViewport(0, 0, width, height);
  // Covers the whole target, so a scissor left from earlier drawing cannot cut the picture.
  glScissor(0, 0, width, height);
  return true;
}

void DepthOfFieldPass::finish(unsigned framebuffer, const PixelRect& viewport, const CameraView& camera,
                              unsigned empty_vao) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  program_.use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, target_->color_texture());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, target_->depth_texture());
  program_.set("u_color", 0);
  program_.set("u_depth", 1);
  program_.set("u_texel", Vec2(1.0f / target_->width(), 1.0f / target_->height()));
  program_.set("u_clip", Vec4(camera.near_clip, camera.far_clip, camera.orthographic ? 1.0f : 0.0f, 0));
  const DepthOfField& d = camera.depth_of_field;
  program_.set("u_focus", Vec4(d.focus_distance, d.focus_range, d.max_blur_pixels, 0));
  glBindVertexArray(empty_vao);
  // The three vertices carry no attributes; the vertex array is bound because core profile GL
  // refuses to draw without one.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glActiveTexture(GL_TEXTURE0);
  // Depth writes must be back on, since the mask also blocks depth clears; depth test, blending
  // and culling stay off for the caller to set.
  glDepthMask(GL_TRUE);
}

}  // namespace kc
