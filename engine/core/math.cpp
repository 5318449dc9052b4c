/*
 * Builds, blends and measures rotations, and holds the scalar, vector and colour helpers that go
 * with them. Angles come in and go out in degrees and become radians only around the trigonometric
 * calls. Directions pass through normalize_or_zero, and angle_axis, look_rotation and
 * from_to_rotation answer identity when it reports no direction. The scalar wrappers rest on
 * repeat, which ping_pong, delta_angle and hsv_to_rgb all call.
 */
#include "engine/core/math.hpp"

namespace kc {

Quat blend_rotation(const Quat& a, const Quat& b, float f) {
  f = clamp01(f);
  // q and -q are the same rotation, so negating b when the dot product is negative makes the blend
  // take the shorter arc.
  Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
  Quat r(a.w + (bb.w - a.w) * f, a.x + (bb.x - a.x) * f, a.y + (bb.y - a.y) * f, a.z + (bb.z - a.z) * f);
  float len = glm::length(r);
  return len > 0.0f ? r / len : identity_quat();
}

Quat slerp_rotation(const Quat& a, const Quat& b, float f) { return glm::slerp(a, b, clamp01(f)); }

Quat angle_axis(float degrees, const Vec3& axis) {
  Vec3 n = normalize_or_zero(axis);
  if (n == Vec3(0)) return identity_quat();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat euler(const Vec3& d) {
  // z first, then x, then y: q = qy * qx * qz.
  return angle_axis(d.y, kUp) * angle_axis(d.x, kRight) * angle_axis(d.z, kForward);
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here.
  if (a < 0.0f) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which this folds back to 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 to_euler(const Quat& qin) {
  Quat q = glm::normalize(qin);
  // R = Ry * Rx * Rz. Matrix element m[col][row] in glm.
  glm::mat3 m = glm::mat3_cast(q);
  // Row 1 (y) column 2 (z) = -sin(x).
  float sx = -m[2][1];
  // Rounding can push the element slightly past 1, where asin would give NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x, y, z;
  if (std::fabs(sx) < 0.9999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the turn about the vertical into y.
    x = sx > 0 ? 1.5707963f : -1.5707963f;
    // With z taken as 0 the first column is (cos y, 0, -sin y), so y can still be read from it.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return Vec3(wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg));
}

Vec3 normalize_or_zero(const Vec3& v) {
  float l = glm::length(v);
  return l > 1e-12f ? v / l : Vec3(0);
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = normalize_or_zero(forward);
  if (f == Vec3(0)) return identity_quat();
  // The order matters for handedness: up cross forward gives right, as kUp and kForward give
  // kRight.
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Up parallel to forward: any perpendicular right will do.
    r = glm::cross(std::fabs(f.z) < 0.9f ? kForward : kRight, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat from_to_rotation(const Vec3& from, const Vec3& to) {
  Vec3 a = normalize_or_zero(from), b = normalize_or_zero(to);
  if (a == Vec3(0) || b == Vec3(0)) return identity_quat();
  float d = glm::dot(a, b);
  if (d > 0.999999f) return identity_quat();
  if (d < -0.999999f) {
    // Opposite directions have no unique axis; any perpendicular one gives a half turn. kUp steps
    // in when a lies along kRight.
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return angle_axis(180.0f, axis);
  }
  Vec3 c = glm::cross(a, b);
  // Normalising (1 + cos, cross) halves the angle without trigonometry: for perpendicular inputs w
  // becomes 0.7071, a 90 degree turn.
  Quat q(1.0f + d, c.x, c.y, c.z);
  return glm::normalize(q);
}

float angle_between(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q as equal, so the result stays within 0..180.
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

float angle_between(const Vec3& a, const Vec3& b) {
  Vec3 na = normalize_or_zero(a), nb = normalize_or_zero(b);
  if (na == Vec3(0) || nb == Vec3(0)) return 0.0f;
  return std::acos(std::clamp(glm::dot(na, nb), -1.0f, 1.0f)) * kRad2Deg;
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
  float angle = angle_between(from, to);
  if (angle <= 0.0f) return to;
  // With 90 degrees to go and max_degrees 30, the slerp fraction is one third.
  return glm::slerp(from, glm::dot(from, to) < 0 ? -to : to, std::min(1.0f, max_degrees / angle));
}

float repeat(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  // floor makes negative input wrap upward: repeat(-30, 360) is 330. Rounding can still yield
  // length itself.
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float ping_pong(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  t = repeat(t, length * 2.0f);
  // With length 2 and t 3 the result is 2 - |3 - 2| = 1, on the way back down.
  return length - std::fabs(t - length);
}

float delta_angle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  // From 10 to 350 repeat gives 340, which becomes -20; exactly 180 stays positive.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float smooth_step(float from, float to, float t) {
  t = clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta) {
  Vec3 d = target - current;
  float l = glm::length(d);
  // The zero test prevents a division by zero when max_delta is negative.
  if (l <= max_delta || l == 0.0f) return target;
  return current + d / l * max_delta;
}

Color hsv_to_rgb(float h, float s, float v) {
  h = repeat(h, 1.0f);
  // repeat may return 1 itself, which is the same hue as 0.
  if (h >= 1.0f) h = 0.0f;
  float hh = h * 6.0f;
  int i = static_cast<int>(std::floor(hh));
  float f = hh - static_cast<float>(i);
  float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (i % 6) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

void rgb_to_hsv(const Color& c, float& h, float& s, float& v) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  v = mx;
  float d = mx - mn;
  s = mx > 0.0f ? d / mx : 0.0f;
  if (d <= 0.0f) { h = 0.0f; return; }
  // Adding 6 keeps reds that lean to blue positive: (1, 0, 0.5) gives 5.5, a hue of about 0.917.
  if (mx == c.r) h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
  else if (mx == c.g) h = (c.b - c.r) / d + 2.0f;
  else h = (c.r - c.g) / d + 4.0f;
  h /= 6.0f;
}

}  // namespace kc
