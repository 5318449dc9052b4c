#pragma once
// Small builders shared by the physics tests.
#include <memory>

#include "engine/physics/physics_world.hpp"

namespace kc::test {

inline ColliderSettings box_collider(Vec3 size, Vec3 center = Vec3(0.0f)) {
  ColliderSettings c;
  c.kind = ShapeKind::Box;
  c.size = size;
  c.center = center;
  return c;
}

inline ColliderSettings sphere_collider(float radius) {
  ColliderSettings c;
  c.kind = ShapeKind::Sphere;
  c.radius = radius;
  return c;
}

inline BodySettings body_at(BodyType type, Vec3 position) {
  BodySettings s;
  s.type = type;
  s.position = position;
  return s;
}

// A static floor 20 x 1 x 20 whose top is y = 0.
inline ColliderId add_floor(PhysicsWorld& w, BodyId id) {
  w.add_body(id, body_at(BodyType::Static, Vec3(0, -0.5f, 0)));
  return w.add_collider(id, box_collider(Vec3(20, 1, 20)));
}

// One quad facing -z (clockwise seen from -z), 2 x 2 around `center`,
// texture coordinates (0,0) at its lower left to (1,1) at its upper right.
inline MeshData quad_mesh(Vec3 center = Vec3(0.0f)) {
  MeshData m;
  m.vertices = {center + Vec3(-1, -1, 0), center + Vec3(-1, 1, 0), center + Vec3(1, 1, 0), center + Vec3(1, -1, 0)};
  m.uvs = {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)};
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

inline ColliderSettings mesh_collider(const MeshData& m) {
  ColliderSettings c;
  c.kind = ShapeKind::Mesh;
  c.mesh = std::make_shared<MeshData>(m);
  return c;
}

}  // namespace kc::test
