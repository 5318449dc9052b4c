#pragma once
// A camera as the renderer sees it: placement, projection, where on the
// surface it draws and how it clears. Plain data, rebuilt or updated by the
// scene's camera component each frame; the math helpers need no GL.
//
// Conventions: the camera looks along its local +z with +y up (left-handed);
// screen pixels have their origin at the bottom left; the viewport is given
// in fractions of the surface and may lie partly off it.
#include <cstdint>

#include "engine/core/math.hpp"

namespace kc {

class Material;
class RenderTarget;

struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  PixelRect intersect(const PixelRect& o) const;
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 point(float distance) const { return origin + direction * distance; }
};

enum class ClearMode { color, sky, depth_only, nothing };

// Blur by distance from the focus plane.
struct DepthOfField {
  bool enabled = false;
  float focus_distance = 10.0f;  // world units in front of the camera
  float focus_range = 3.0f;      // sharp within +- this distance
  float max_blur_pixels = 6.0f;  // radius of the blur far from focus
};

struct CameraView {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  bool orthographic = false;
  float field_of_view = 60.0f;    // vertical, degrees
  float orthographic_size = 5.0f; // half the view's height in world units
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  ViewportRect viewport;
  ClearMode clear = ClearMode::color;
  Color background{0.19f, 0.3f, 0.47f, 1.0f};
  const Material* sky = nullptr;  // used with ClearMode::sky
  float depth = 0.0f;             // lower draws first
  std::uint32_t culling_mask = 0xffffffffu;  // bit per layer
  RenderTarget* target = nullptr; // null: the frame's surface
  DepthOfField depth_of_field;

  Vec3 forward() const { return rotation * Vec3(0, 0, 1); }

  // Where the viewport lands on a surface of the given size (may extend off it).
  PixelRect pixel_rect(int surface_width, int surface_height) const;
  float aspect(int surface_width, int surface_height) const;

  Mat4 view_matrix() const;
  Mat4 projection_matrix(float aspect) const;

  // Pixel position (x, y) on the surface and distance z in front of the camera.
  Vec3 world_to_screen_point(const Vec3& world, int surface_width, int surface_height) const;
  // The inverse: a screen pixel with z world units in front of the camera.
  Vec3 screen_to_world_point(const Vec3& screen, int surface_width, int surface_height) const;
  // Ray from the near plane through a screen pixel.
  Ray screen_point_to_ray(const Vec2& pixel, int surface_width, int surface_height) const;
};

}  // namespace kc
