#include <gtest/gtest.h>

#include "engine/physics/growing_mesh_shape.hpp"
#include "tests/engine/physics/physics_test_util.hpp"

namespace kc {
namespace {

using namespace kc::test;

// A flat strip along +x, one quad (2 triangles, facing up) per call.
struct Strip {
  float x = 0;
  void append(PhysicsWorld& w, ColliderId c) {
    const Vec3 v[4] = {Vec3(x, 0, -1), Vec3(x, 0, 1), Vec3(x + 1, 0, 1), Vec3(x + 1, 0, -1)};
    const Vec2 uv[4] = {Vec2(0, x), Vec2(1, x), Vec2(1, x + 1), Vec2(0, x + 1)};
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(w.append_mesh(c, v, idx, uv));
    x += 1;
  }
};

ColliderId add_trail(PhysicsWorld& w) {
  w.add_body(1, body_at(BodyType::Static, Vec3(0.0f)));
  ColliderSettings c;
  c.kind = ShapeKind::GrowingMesh;
  return w.add_collider(1, c);
}

TEST(GrowingMesh, NewEndHoldsABodyAcrossManyChunks) {
  PhysicsWorld w;
  const ColliderId trail = add_trail(w);
  Strip strip;
  for (int i = 0; i < 1200; ++i) strip.append(w, trail);  // 2,400 triangles, five chunks
  ASSERT_EQ(w.mesh_triangle_count(trail), 2400);

  // A sphere dropped on the newest quad lands on it and reports the contact.
  w.add_body(2, body_at(BodyType::Dynamic, Vec3(1199.5f, 1, 0)));
  w.add_collider(2, sphere_collider(0.5f));
  bool began = false;
  for (int i = 0; i < 60; ++i) {
    w.step();
    for (const ContactEvent& e : w.events()) began |= e.a == 1 && e.b == 2 && e.phase == ContactPhase::Begin;
  }
  EXPECT_TRUE(began);
  EXPECT_NEAR(w.position(2).y, 0.5f, 0.05f);

  // One more quad past the end: a body there is held as well.
  strip.append(w, trail);
  w.add_body(3, body_at(BodyType::Dynamic, Vec3(1200.5f, 1, 0)));
  w.add_collider(3, sphere_collider(0.5f));
  for (int i = 0; i < 60; ++i) w.step();
  EXPECT_NEAR(w.position(3).y, 0.5f, 0.05f);

  // Rays report triangle indices over the whole trail and its uvs.
  RayQuery r;
  r.origin = Vec3(1200.25f, 5, -0.5f);
  r.direction = Vec3(0, -1, 0);
  r.layer_mask = kAllLayers;
  r.hit_back_faces = true;
  auto hit = w.raycast(r);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, trail);
  EXPECT_EQ(hit->triangle_index / 2, 1200);
  EXPECT_NEAR(hit->texture_coord.y, 1200.25f, 1e-2f);

  // Cut back: the end is gone and a body there falls through.
  ASSERT_TRUE(w.truncate_mesh(trail, 1000));
  EXPECT_FALSE(w.raycast(r));
  w.set_placement(3, Vec3(1200.5f, 1, 0), identity_quat());
  for (int i = 0; i < 60; ++i) w.step();
  EXPECT_LT(w.position(3).y, -1.0f);
  r.origin.x = 400.25f;
  EXPECT_TRUE(w.raycast(r));
}

TEST(GrowingMesh, RefusesBadIndicesAndKeepsItsTriangles) {
  GrowingMeshShape g;
  const Vec3 v[3] = {Vec3(0.0f), Vec3(1, 0, 0), Vec3(0, 0, 1)};
  const std::uint32_t good[3] = {0, 1, 2}, bad[3] = {0, 1, 3};
  EXPECT_EQ(g.append(v, good, {}), 0);
  EXPECT_EQ(g.append(v, bad, {}), -1);
  EXPECT_EQ(g.triangle_count(), 1);
  EXPECT_FALSE(g.has_uvs());
  Vec3 c[3];
  Vec2 uv[3];
  ASSERT_TRUE(g.corners(0, c, uv));
  EXPECT_EQ(c[1], Vec3(1, 0, 0));
  EXPECT_FALSE(g.corners(1, c, uv));
}

}  // namespace
}  // namespace kc
