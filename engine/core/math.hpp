#pragma once
// The world's conventions: left-handed, y up, z forward; angles in degrees;
// Euler angles applied z, then x, then y; read back in 0..360.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <algorithm>
#include <cmath>

namespace kc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm stores (w, x, y, z); construct with Quat(w, x, y, z)
using Mat4 = glm::mat4;
using Color = glm::vec4;  // RGBA, 0..1

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};

inline Quat identity_quat() { return Quat(1, 0, 0, 0); }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// "Move the fraction f toward": a + (b - a) * clamp01(f).
inline float move_toward_fraction(float a, float b, float f) { return a + (b - a) * clamp01(f); }
inline Vec3 move_toward_fraction(const Vec3& a, const Vec3& b, float f) { return a + (b - a) * clamp01(f); }
inline Vec4 move_toward_fraction(const Vec4& a, const Vec4& b, float f) { return a + (b - a) * clamp01(f); }
// Unclamped linear interpolation where a caller wants overshoot.
inline Vec3 lerp_unclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// Normalised linear blend of two rotations (shortest way), fraction clamped.
Quat blend_rotation(const Quat& a, const Quat& b, float f);
// Spherical blend (for the few places that ask for it), fraction clamped.
Quat slerp_rotation(const Quat& a, const Quat& b, float f);

Quat angle_axis(float degrees, const Vec3& axis);
// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat euler(const Vec3& degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3(x, y, z)); }
// Euler angles in degrees of a rotation, each in 0..360.
Vec3 to_euler(const Quat& q);
// Rotation whose forward (+z) looks along `forward` with `up` as close to up as possible.
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Shortest rotation taking direction `from` to direction `to`.
Quat from_to_rotation(const Vec3& from, const Vec3& to);
// Step from `from` toward `to` by at most `max_degrees`.
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees);
float angle_between(const Quat& a, const Quat& b);  // degrees
float angle_between(const Vec3& a, const Vec3& b);  // degrees
Vec3 normalize_or_zero(const Vec3& v);

// Value that moves back and forth between 0 and length as t grows.
float ping_pong(float t, float length);
float repeat(float t, float length);
float delta_angle(float current, float target);  // shortest signed difference, degrees
float smooth_step(float from, float to, float t);
float move_towards(float current, float target, float max_delta);
Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta);
inline float inverse_lerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

// Colour from hue, saturation and value, all 0..1 (alpha 1).
Color hsv_to_rgb(float h, float s, float v);
void rgb_to_hsv(const Color& c, float& h, float& s, float& v);

}  // namespace kc
