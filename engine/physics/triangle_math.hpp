#pragma once
// Small exact helpers for ray hits on triangles: Bullet finds the triangle,
// these give the distance and barycentric weights in double precision so a
// long ray still yields a steady texture coordinate.
#include <cmath>

#include "engine/core/math.hpp"

namespace kc {

struct TriangleRayHit {
  double t = 0;        // along the (unnormalised) direction
  double u = 0, v = 0;  // weights of corners b and c; corner a has 1 - u - v
};

// Ray against the triangle's plane, both faces; false when parallel.
inline bool intersect_triangle_plane(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b,
                                     const Vec3& c, TriangleRayHit& out) {
  const glm::dvec3 o(origin), d(dir), pa(a), pb(b), pc(c);
  const glm::dvec3 e1 = pb - pa, e2 = pc - pa;
  const glm::dvec3 p = glm::cross(d, e2);
  const double det = glm::dot(e1, p);
  if (std::abs(det) < 1e-300) return false;
  const double inv = 1.0 / det;
  const glm::dvec3 s = o - pa;
  out.u = glm::dot(s, p) * inv;
  const glm::dvec3 q = glm::cross(s, e1);
  out.v = glm::dot(d, q) * inv;
  out.t = glm::dot(e2, q) * inv;
  return true;
}

inline Vec2 interpolate_uv(const Vec2& ua, const Vec2& ub, const Vec2& uc, double u, double v) {
  const double w = 1.0 - u - v;
  return Vec2(float(w * ua.x + u * ub.x + v * uc.x), float(w * ua.y + u * ub.y + v * uc.y));
}

}  // namespace kc
