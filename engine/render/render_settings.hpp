#pragma once
// The scene's look: ambient light, fog and the sky. One per scene.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/material.hpp"

namespace kc {

class Scene;

class RenderSettings : public Component {
 public:
  Color ambient{0.35f, 0.35f, 0.4f, 1.0f};
  bool fog = false;
  Color fog_color{0.7f, 0.75f, 0.8f, 1.0f};
  float fog_start = 20.0f;
  float fog_end = 120.0f;
  // Drawn behind cameras whose clear is Sky ("_sky_board_y" and colours live on it).
  std::shared_ptr<Material> sky;

  static RenderSettings* of(const Scene& scene);
};

// Switchable post effects of the cameras.
class PostEffects : public Component {
 public:
  bool depth_of_field = false;
  float focus_distance = 10.0f;
  float focus_range = 6.0f;
  float blur_radius = 3.0f;
};

}  // namespace kc
