#include <gtest/gtest.h>

#include "engine/render/camera_view.hpp"

using namespace kc;

namespace {
constexpr int kW = 540, kH = 960;

void expect_vec3(const Vec3& a, const Vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

std::vector<CameraView> sample_cameras() {
  std::vector<CameraView> out;
  CameraView a;  // default perspective at the origin
  out.push_back(a);
  CameraView b;
  b.position = {3, 4, -10};
  b.rotation = euler(20, -35, 10);
  b.field_of_view = 40;
  out.push_back(b);
  CameraView c;  // orthographic looking down
  c.orthographic = true;
  c.orthographic_size = 12;
  c.position = {1, 20, 2};
  c.rotation = euler(90, 0, 0);
  out.push_back(c);
  CameraView d;  // square viewport parked partly off the left edge
  d.viewport = {-0.4f, (kH - kW) * 0.5f / kH, 1.0f, static_cast<float>(kW) / kH};
  d.position = {0, 2, -8};
  d.rotation = euler(10, 5, 0);
  out.push_back(d);
  return out;
}
}  // namespace

TEST(CameraView, LooksAlongPlusZWithRightAndUpOnScreen) {
  CameraView cam;
  const Vec3 centre = cam.world_to_screen_point({0, 0, 10}, kW, kH);
  expect_vec3(centre, {kW / 2.0f, kH / 2.0f, 10}, 1e-3f);
  // +x is to the right of the screen, +y up (origin bottom left).
  EXPECT_GT(cam.world_to_screen_point({1, 0, 10}, kW, kH).x, kW / 2.0f);
  EXPECT_GT(cam.world_to_screen_point({0, 1, 10}, kW, kH).y, kH / 2.0f);
  // A point on the top edge of a 60 degree view.
  const float top = 10 * std::tan(30 * kDeg2Rad);
  EXPECT_NEAR(cam.world_to_screen_point({0, top, 10}, kW, kH).y, kH, 1e-2f);
  // Behind the camera: negative depth.
  EXPECT_LT(cam.world_to_screen_point({0, 0, -5}, kW, kH).z, 0);
}

TEST(CameraView, OrthographicSizeIsHalfTheViewHeight) {
  CameraView cam;
  cam.orthographic = true;
  cam.orthographic_size = 4;
  expect_vec3(cam.world_to_screen_point({0, 4, 3}, kW, kH), {kW / 2.0f, kH, 3}, 1e-3f);
  const float half_width = 4.0f * kW / kH;
  EXPECT_NEAR(cam.world_to_screen_point({-half_width, 0, 3}, kW, kH).x, 0, 1e-3f);
}

TEST(CameraView, ViewportFractionsPlaceTheView) {
  CameraView cam;
  cam.viewport = {-1.0f, 0.25f, 1.0f, 0.5f};
  const PixelRect r = cam.pixel_rect(kW, kH);
  EXPECT_EQ(r.x, -kW);
  EXPECT_EQ(r.y, kH / 4);
  EXPECT_EQ(r.width, kW);
  EXPECT_EQ(r.height, kH / 2);
  EXPECT_TRUE(r.intersect({0, 0, kW, kH}).empty());
  // The view's centre is the viewport's centre, off the screen here.
  const Vec3 c = cam.world_to_screen_point({0, 0, 5}, kW, kH);
  EXPECT_NEAR(c.x, -kW / 2.0f, 1e-3f);
  EXPECT_NEAR(c.y, kH / 2.0f, 1e-3f);
}

TEST(CameraView, ScreenAndWorldRoundTrip) {
  const Vec3 points[] = {{0, 0, 10}, {2, -1, 7}, {-3, 5, 30}, {0.5f, 0.25f, 1.5f}};
  for (const CameraView& cam : sample_cameras()) {
    for (const Vec3& p0 : points) {
      const Vec3 world = cam.position + cam.rotation * p0;
      const Vec3 screen = cam.world_to_screen_point(world, kW, kH);
      EXPECT_NEAR(screen.z, p0.z, 1e-3f);
      expect_vec3(cam.screen_to_world_point(screen, kW, kH), world, 2e-3f);
      // The ray through the screen point passes through the world point.
      const Ray ray = cam.screen_point_to_ray(Vec2(screen), kW, kH);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      const float along = glm::dot(world - ray.origin, ray.direction);
      EXPECT_GT(along, 0);
      expect_vec3(ray.point(along), world, 3e-3f);
      // It starts on the near plane.
      EXPECT_NEAR(glm::dot(ray.origin - cam.position, cam.forward()), cam.near_clip, 1e-4f);
    }
  }
}

TEST(CameraView, ProjectionMatchesScreenMath) {
  // The GL matrices and the pure math must agree, or picking misses what is drawn.
  for (const CameraView& cam : sample_cameras()) {
    const PixelRect r = cam.pixel_rect(kW, kH);
    const Mat4 vp = cam.projection_matrix(cam.aspect(kW, kH)) * cam.view_matrix();
    const Vec3 world = cam.position + cam.rotation * Vec3(1, -2, 9);
    const Vec4 clip = vp * Vec4(world, 1);
    const Vec2 ndc = Vec2(clip) / clip.w;
    const Vec2 from_gl(r.x + (ndc.x + 1) * 0.5f * r.width, r.y + (ndc.y + 1) * 0.5f * r.height);
    const Vec3 from_math = cam.world_to_screen_point(world, kW, kH);
    EXPECT_NEAR(from_gl.x, from_math.x, 0.6f);  // pixel_rect rounds to whole pixels
    EXPECT_NEAR(from_gl.y, from_math.y, 0.6f);
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
  }
}

TEST(CameraView, OrthographicRaysAreParallel) {
  CameraView cam = sample_cameras()[2];
  const Ray a = cam.screen_point_to_ray({10, 10}, kW, kH);
  const Ray b = cam.screen_point_to_ray({500, 900}, kW, kH);
  expect_vec3(a.direction, b.direction, 1e-6f);
  expect_vec3(a.direction, {0, -1, 0}, 1e-5f);
}
