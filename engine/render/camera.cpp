/*
 * Converts between world space and screen pixels for a scene camera, finds a scene's main camera
 * and registers the camera's fields for reflection. Both directions start from pixel_rect, the
 * viewport in pixels, and from aspect, which feeds projection_matrix. world_to_screen_point
 * applies view then projection; screen_point_to_ray inverts that same product, and
 * screen_to_world_point builds on the ray.
 */
#include "engine/render/camera.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/render/assets.hpp"

namespace kc {

Vec4 Camera::pixel_rect(int w, int h) const {
  // A target texture's size replaces the caller's, so w and h count only when drawing to the
  // screen.
  if (target_texture) { w = target_texture->width(); h = target_texture->height(); }
  return Vec4(viewport.x * static_cast<float>(w), viewport.y * static_cast<float>(h), viewport.z * static_cast<float>(w),
              viewport.w * static_cast<float>(h));
}

float Camera::aspect(int w, int h) const {
  Vec4 r = pixel_rect(w, h);
  return r.w > 0 ? r.z / r.w : 1.0f;
}

Mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  // Built from position and rotation alone, so the object's scale never reaches the view.
  Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

Mat4 Camera::projection_matrix(float a) const {
  // Camera space looks along +z: the left-handed projections of glm.
  if (orthographic) {
    float hh = orthographic_size, hw = orthographic_size * a;
    return glm::orthoLH_NO(-hw, hw, -hh, hh, near_clip, far_clip);
  }
  return glm::perspectiveLH_NO(field_of_view * kDeg2Rad, a, near_clip, far_clip);
}

Vec3 Camera::world_to_screen_point(const Vec3& world, int w, int h) const {
  Vec4 rect = pixel_rect(w, h);
  Vec4 view = view_matrix() * Vec4(world, 1);
  Vec4 clip = projection_matrix(aspect(w, h)) * view;
  // In perspective clip.w equals the view depth, so it is 0 in the camera's own plane, where no
  // pixel exists to divide out.
  if (clip.w == 0) return Vec3(0, 0, view.z);
  Vec3 ndc = Vec3(clip) / clip.w;
  return Vec3(rect.x + (ndc.x * 0.5f + 0.5f) * rect.z, rect.y + (ndc.y * 0.5f + 0.5f) * rect.w, view.z);
}

WorldRay Camera::screen_point_to_ray(const Vec2& px, int w, int h) const {
  Vec4 rect = pixel_rect(w, h);
  float nx = rect.z > 0 ? ((px.x - rect.x) / rect.z) * 2 - 1 : 0;
  float ny = rect.w > 0 ? ((px.y - rect.y) / rect.w) * 2 - 1 : 0;
  Mat4 inv = glm::inverse(projection_matrix(aspect(w, h)) * view_matrix());
  // The same pixel at depth -1 and 1, the near and far planes of these projections, so the ray
  // starts on the near plane.
  Vec4 a = inv * Vec4(nx, ny, -1, 1), b = inv * Vec4(nx, ny, 1, 1);
  Vec3 p0 = Vec3(a) / a.w, p1 = Vec3(b) / b.w;
  return {p0, normalize_or_zero(p1 - p0)};
}

Vec3 Camera::screen_to_world_point(const Vec3& p, int w, int h) const {
  WorldRay r = screen_point_to_ray(Vec2(p), w, h);
  // z is a distance along the view direction, as world_to_screen_point gives it.
  Vec3 fwd = transform().forward();
  float along = glm::dot(r.direction, fwd);
  // An orthographic ray origin is slid back from the near plane to the camera's plane, so p.z
  // counts from the camera.
  Vec3 base = orthographic ? r.origin - fwd * glm::dot(r.origin - transform().position(), fwd) : transform().position();
  if (orthographic) return base + fwd * p.z;
  // Stretches the slanted ray until its forward part is p.z: with along 0.8 and p.z 4 the length
  // is 5.
  return base + r.direction * (along > 0 ? p.z / along : p.z);
}

Vec3 Camera::world_to_screen_point(const Vec3& world) const {
  const Screen& s = engine().screen();
  return world_to_screen_point(world, s.width, s.height);
}

WorldRay Camera::screen_point_to_ray(const Vec2& px) const {
  const Screen& s = engine().screen();
  return screen_point_to_ray(px, s.width, s.height);
}

Camera* Camera::main(const Scene& scene) {
  Camera* tagged = nullptr;
  for (Component* c : scene.components()) {
    auto* cam = dynamic_cast<Camera*>(c);
    if (!cam || !cam->is_active_and_enabled()) continue;
    // is_main wins at once, even over a tagged camera met earlier; null comes back when neither
    // kind is active.
    if (cam->is_main) return cam;
    if (!tagged && cam->object().tag() == "MainCamera") tagged = cam;
  }
  return tagged;
}

KC_REFLECT(Camera) {
  c.field("orthographic", &Camera::orthographic)
      .field("orthographic_size", &Camera::orthographic_size)
      .field("field_of_view", &Camera::field_of_view)
      .field("near_clip", &Camera::near_clip)
      .field("far_clip", &Camera::far_clip)
      .field("viewport", &Camera::viewport)
      .field("background", &Camera::background)
      .field("clear", &Camera::clear)
      .field("depth", &Camera::depth)
      .field("culling_mask", &Camera::culling_mask)
      .field("is_main", &Camera::is_main)
      .field("target_texture", &Camera::target_texture)
      .property<bool>("enabled", [](const Camera& r) { return r.enabled(); }, [](Camera& r, const bool& v) { r.set_enabled(v); });
}

}  // namespace kc
