#include <gtest/gtest.h>
#include "engine/core/math.hpp"

using namespace kc;

namespace {
void expect_vec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathConventions, EulerAppliesZThenXThenY) {
  // 90 about y turns forward (+z) to right (+x) in a left-handed, y-up world.
  expect_vec(euler(0, 90, 0) * kForward, kRight);
  // 90 about x turns forward down (-y)... and up toward forward.
  expect_vec(euler(90, 0, 0) * kUp, kForward);
  // 90 about z turns right to up.
  expect_vec(euler(0, 0, 90) * kRight, kUp);
  // Order: z first, then x, then y.
  Quat q = euler(30, 40, 50);
  Quat manual = angle_axis(40, kUp) * angle_axis(30, kRight) * angle_axis(50, kForward);
  EXPECT_NEAR(std::fabs(glm::dot(q, manual)), 1.0f, 1e-6f);
}

TEST(MathConventions, EulerReadsBackInZeroTo360) {
  struct Case { Vec3 in, out; };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 40, 50}, {30, 40, 50}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{0, 0, -90}, {0, 0, 270}},
      {{10, 370, 0}, {10, 10, 0}},
  };
  for (const auto& c : cases) expect_vec(to_euler(euler(c.in)), c.out, 2e-3f);
}

TEST(MathConventions, LookRotationEuler) {
  expect_vec(to_euler(look_rotation({1, 0, 0})), {0, 90, 0}, 1e-3f);
  expect_vec(to_euler(look_rotation({0, 0, -1})), {0, 180, 0}, 1e-3f);
  expect_vec(to_euler(look_rotation({0, -1, 1})), {45, 0, 0}, 1e-3f);
  expect_vec(to_euler(look_rotation({0, 1, 0})) , to_euler(look_rotation({0, 1, 0})));  // no NaN
  Vec3 e = to_euler(look_rotation({0, 1, 0}));
  EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z));
}

TEST(MathConventions, RotateAboutOwnAxisTurnsClockwiseSeenFromCamera) {
  // A pivot turned by -90 about its own forward axis sends its right to down.
  Quat pivot = identity_quat() * angle_axis(-90, kForward);
  expect_vec(pivot * kUp, kRight);
  // About an own axis = post-multiply; about a world axis = pre-multiply.
  Quat base = euler(0, 90, 0);
  Quat own = base * angle_axis(90, kRight);
  Quat world = angle_axis(90, kRight) * base;
  expect_vec(own * kForward, Vec3(0, -1, 0));   // own x is world -z after the yaw
  expect_vec(world * kForward, Vec3(1, 0, 0));  // forward (now +x) does not move about world x
}

TEST(MathConventions, PingPongRepeatAndFractions) {
  struct Case { float t, len, expect; };
  const Case pp[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {3, 2, 1}, {4, 2, 0}, {5.5f, 2, 1.5f}, {-1, 2, 1}};
  for (const auto& c : pp) EXPECT_NEAR(ping_pong(c.t, c.len), c.expect, 1e-5f) << c.t;
  EXPECT_NEAR(repeat(-0.5f, 2), 1.5f, 1e-6f);
  EXPECT_FLOAT_EQ(move_toward_fraction(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(move_toward_fraction(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(move_toward_fraction(2.0f, 10.0f, 0.25f), 4.0f);
  EXPECT_NEAR(delta_angle(350, 10), 20, 1e-4f);
  EXPECT_NEAR(delta_angle(10, 350), -20, 1e-4f);
}

TEST(MathConventions, BlendRotationIsNormalisedAndShortest) {
  Quat a = identity_quat(), b = -euler(0, 90, 0);  // same rotation, other hemisphere
  Quat half = blend_rotation(a, b, 0.5f);
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-6f);
  EXPECT_NEAR(angle_between(half, euler(0, 45, 0)), 0.0f, 0.05f);
  EXPECT_NEAR(angle_between(blend_rotation(a, b, 3.0f), b), 0.0f, 0.05f);
}

TEST(MathConventions, HsvRoundTrip) {
  struct Case { float h, s, v; Color rgb; };
  const Case cases[] = {{0, 1, 1, {1, 0, 0, 1}}, {1.0f / 3, 1, 1, {0, 1, 0, 1}}, {2.0f / 3, 1, 1, {0, 0, 1, 1}},
                        {0, 0, 0.8f, {0.8f, 0.8f, 0.8f, 1}}, {1.0f, 1, 1, {1, 0, 0, 1}}};
  for (const auto& c : cases) {
    Color got = hsv_to_rgb(c.h, c.s, c.v);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.rgb[i], 1e-5f);
  }
  float h, s, v;
  rgb_to_hsv(hsv_to_rgb(0.3f, 0.5f, 0.9f), h, s, v);
  EXPECT_NEAR(h, 0.3f, 1e-5f);
  EXPECT_NEAR(s, 0.5f, 1e-5f);
  EXPECT_NEAR(v, 0.9f, 1e-5f);
}
