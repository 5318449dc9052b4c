#pragma once
// Depth-of-field post effect: the camera draws into an offscreen target,
// which is then blurred by distance from the focus plane onto the camera's
// viewport.
#include <memory>
#include <string>

#include "engine/render/camera_view.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/shader_program.hpp"

namespace kc {

class DepthOfFieldPass {
 public:
  bool init(std::string* error);
  // Binds the offscreen target at the given size; the caller draws the camera.
  bool begin(int width, int height);
  // Draws the blurred picture into `framebuffer` at `viewport` (the caller
  // has set the scissor).
  void finish(unsigned framebuffer, const PixelRect& viewport, const CameraView& camera, unsigned empty_vao);

 private:
  ShaderProgram program_;
  std::unique_ptr<RenderTarget> target_;
};

}  // namespace kc
