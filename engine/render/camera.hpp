#pragma once
// A camera at its object's placement, looking along its +z.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace kc {

class Scene;

struct WorldRay {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 at(float d) const { return origin + direction * d; }
};

enum class CameraClear { Sky = 0, Color = 1, Depth = 2, Nothing = 3 };

class Camera : public Component {
 public:
  bool orthographic = false;
  float orthographic_size = 5.0f;  // half the view's height in world units
  float field_of_view = 60.0f;     // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  Vec4 viewport{0, 0, 1, 1};       // x, y, width, height as fractions of the screen
  Color background{0.19f, 0.3f, 0.47f, 1.0f};
  CameraClear clear = CameraClear::Color;
  float depth = 0;                 // drawn in increasing order
  int culling_mask = -1;           // layers drawn
  bool is_main = false;            // the scene's main camera (else the first tagged "MainCamera")
  // Draws into this texture instead of the screen (read back after drawing).
  std::shared_ptr<Texture> target_texture;

  // The pixel rectangle on the screen (or on the target texture).
  Vec4 pixel_rect(int screen_w, int screen_h) const;
  float aspect(int screen_w, int screen_h) const;
  Mat4 view_matrix() const;
  Mat4 projection_matrix(float aspect) const;
  // Screen pixels, origin bottom left; z of the result is the distance along the view.
  Vec3 world_to_screen_point(const Vec3& world, int screen_w, int screen_h) const;
  WorldRay screen_point_to_ray(const Vec2& pixel, int screen_w, int screen_h) const;
  Vec3 screen_to_world_point(const Vec3& pixel_and_depth, int screen_w, int screen_h) const;
  // The same against the engine's current screen.
  Vec3 world_to_screen_point(const Vec3& world) const;
  WorldRay screen_point_to_ray(const Vec2& pixel) const;

  static Camera* main(const Scene& scene);
};

}  // namespace kc
