/*
 * Does the camera arithmetic for the renderer's plain camera data: pixel rectangles, matrices and
 * conversions between world points, pixels and rays. The point conversions skip the matrices and
 * work in camera space with the half-size of the view, which lets them mirror each other term by
 * term. screen_point_to_ray rests on screen_to_world_point.
 */
#include "engine/render/camera_view.hpp"

#include <algorithm>
#include <cmath>

namespace kc {

PixelRect PixelRect::intersect(const PixelRect& o) const {
  const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
  // Rectangles that do not meet give size 0, not a negative one: x 0 width 10 against x 20 width 5
  // yields width 0.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect CameraView::pixel_rect(int w, int h) const {
  const int x0 = static_cast<int>(std::lround(viewport.x * w));
  const int y0 = static_cast<int>(std::lround(viewport.y * h));
  // Rounds edges, not sizes, so neighbouring viewports meet: two halves of 5 pixels become 0 to 3
  // and 3 to 5.
  const int x1 = static_cast<int>(std::lround((viewport.x + viewport.width) * w));
  const int y1 = static_cast<int>(std::lround((viewport.y + viewport.height) * h));
  return {x0, y0, x1 - x0, y1 - y0};
}

float CameraView::aspect(int w, int h) const {
  const float pw = viewport.width * w, ph = viewport.height * h;
  return ph > 0 ? pw / ph : 1.0f;
}

Mat4 CameraView::view_matrix() const {
  // The conjugate inverts a rotation only at unit length, hence the normalize; the translation
  // acts first.
  return glm::mat4_cast(glm::conjugate(glm::normalize(rotation))) * glm::translate(Mat4(1), -position);
}

Mat4 CameraView::projection_matrix(float aspect) const {
  if (orthographic) {
    const float s = orthographic_size;
    return glm::orthoLH_NO(-s * aspect, s * aspect, -s, s, near_clip, far_clip);
  }
  return glm::perspectiveLH_NO(field_of_view * kDeg2Rad, aspect, near_clip, far_clip);
}

namespace {
struct Frame {
  float left, bottom, width, height;  // viewport in pixels, unrounded
};
Frame frame_of(const CameraView& c, int w, int h) {
  return {c.viewport.x * w, c.viewport.y * h, c.viewport.width * w, c.viewport.height * h};
}
}  // namespace

Vec3 CameraView::world_to_screen_point(const Vec3& world, int w, int h) const {
  const Frame f = frame_of(*this, w, h);
  const float a = aspect(w, h);
  const Vec3 p = glm::conjugate(glm::normalize(rotation)) * (world - position);
  Vec2 ndc;
  if (orthographic) {
    ndc = Vec2(p.x / (orthographic_size * a), p.y / orthographic_size);
  } else {
    const float t = std::tan(field_of_view * 0.5f * kDeg2Rad);
    // A point in the camera's plane gets a tiny depth to avoid dividing by zero; the returned z
    // stays 0.
    const float z = p.z != 0.0f ? p.z : 1e-6f;
    // z * t is half the view's height at that depth: 60 degrees at z 10 gives about 5.77.
    ndc = Vec2(p.x / (z * t * a), p.y / (z * t));
  }
  return Vec3(f.left + (ndc.x + 1) * 0.5f * f.width, f.bottom + (ndc.y + 1) * 0.5f * f.height, p.z);
}

Vec3 CameraView::screen_to_world_point(const Vec3& screen, int w, int h) const {
  const Frame f = frame_of(*this, w, h);
  const float a = aspect(w, h);
  // A viewport without area maps to the centre of the view.
  const Vec2 ndc(f.width > 0 ? (screen.x - f.left) / f.width * 2 - 1 : 0,
                 f.height > 0 ? (screen.y - f.bottom) / f.height * 2 - 1 : 0);
  Vec3 local;
  if (orthographic) {
    local = Vec3(ndc.x * orthographic_size * a, ndc.y * orthographic_size, screen.z);
  } else {
    const float t = std::tan(field_of_view * 0.5f * kDeg2Rad);
    local = Vec3(ndc.x * t * a * screen.z, ndc.y * t * screen.z, screen.z);
  }
  return position + glm::normalize(rotation) * local;
}

Ray CameraView::screen_point_to_ray(const Vec2& pixel, int w, int h) const {
  const Vec3 on_near = screen_to_world_point(Vec3(pixel, near_clip), w, h);
  Ray r;
  r.origin = on_near;
  if (orthographic) {
    r.direction = glm::normalize(glm::normalize(rotation) * Vec3(0, 0, 1));
  } else {
    // Needs a nonzero near_clip, otherwise the point falls on the camera and leaves no direction
    // to normalize.
    r.direction = glm::normalize(on_near - position);
  }
  return r;
}

}  // namespace kc
