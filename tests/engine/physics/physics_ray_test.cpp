/*
 * Casts rays straight into a PhysicsWorld and checks what they hit, how far away, and at which
 * triangle and texture coordinate. The fixture lines up a trigger, a box and a quad along +z, and
 * ray_at starts rays at z = -5, so distances follow from the z values. The last tests build their
 * own worlds for compound bodies and for meshes with bad indices. No test steps the world, so
 * queries must see added, moved and switched colliders at once.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_test_util.hpp"

namespace kc {
namespace {

using namespace kc::test;

constexpr std::uint32_t kPaintLayerMask = 1u << 7;

// Body 10: the paintable quad on layer 7, 5 units ahead along +z, offset in x.
// Body 20: a box on layer 0 between the camera and the quad.
// Body 30: a trigger box on layer 0 in front of everything.
class RayWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    BodySettings q = body_at(BodyType::Static, Vec3(10, 0, 5));
    q.layer = 7;
    w.add_body(10, q);
    quad = w.add_collider(10, mesh_collider(quad_mesh()));
    ASSERT_NE(quad, kNoCollider);

    w.add_body(20, body_at(BodyType::Static, Vec3(10, 0, 2)));
    box = w.add_collider(20, box_collider(Vec3(0.5f, 0.5f, 0.5f)));

    w.add_body(30, body_at(BodyType::Static, Vec3(10, 0, 1)));
    ColliderSettings t = box_collider(Vec3(0.5f, 0.5f, 0.5f));
    t.trigger = true;
    trigger = w.add_collider(30, t);
  }
  // From z = -5 the quad at z = 5 is 10 away. The front faces of the trigger and the box are at z
  // = 0.75 and 1.75.
  RayQuery ray_at(float x, float y) const {
    RayQuery r;
    r.origin = Vec3(x, y, -5);
    r.direction = Vec3(0, 0, 1);
    return r;
  }
  PhysicsWorld w;
  ColliderId quad = kNoCollider, box = kNoCollider, trigger = kNoCollider;
};

TEST_F(RayWorld, LayerMaskSkipsTheBoxAndGivesTheTextureCoordinate) {
  RayQuery r = ray_at(10.5f, -0.25f);
  r.layer_mask = kPaintLayerMask;
  auto hit = w.raycast(r);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, 10u);
  EXPECT_EQ(hit->collider, quad);
  EXPECT_EQ(hit->triangle_index, 1);  // below the diagonal: second triangle
  EXPECT_NEAR(hit->distance, 10.0f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 5.0f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  // The hit is at (0.5, -0.25) from the quad's centre, and the quad spans -1 to 1: u = (0.5 + 1) /
  // 2 = 0.75 and v = (-0.25 + 1) / 2 = 0.375.
  EXPECT_NEAR(hit->texture_coord.x, 0.75f, 1e-4f);
  EXPECT_NEAR(hit->texture_coord.y, 0.375f, 1e-4f);

  r = ray_at(9.2f, 0.6f);  // upper-left triangle
  r.layer_mask = kPaintLayerMask;
  hit = w.raycast(r);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->triangle_index, 0);
  EXPECT_NEAR(hit->texture_coord.x, 0.1f, 1e-4f);
  EXPECT_NEAR(hit->texture_coord.y, 0.8f, 1e-4f);
}

TEST_F(RayWorld, AllLayersHitTheBoxFirstAndIgnoreTriggers) {
  auto hit = w.raycast(ray_at(10, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, 20u);
  // The box is 0.5 deep around z = 2, so its front is at 1.75, and 1.75 + 5 = 6.75.
  EXPECT_NEAR(hit->distance, 6.75f, 1e-3f);
  // Shapes without triangles report -1.
  EXPECT_EQ(hit->triangle_index, -1);

  RayQuery r = ray_at(10, 0);
  r.hit_triggers = true;
  hit = w.raycast(r);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, trigger);

  // Triggers are left out by default, so two hits remain, nearest first.
  auto all = w.raycast_all(ray_at(10, 0));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].body, 20u);
  EXPECT_EQ(all[1].body, 10u);
  EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(RayWorld, LengthBackFacesAndDisabledColliders) {
  RayQuery r = ray_at(10.5f, 0.5f);
  r.layer_mask = kPaintLayerMask;
  // The quad is exactly 10 away, so 9.9 stops short of it and 10.1 reaches it.
  r.max_distance = 9.9f;
  EXPECT_FALSE(w.raycast(r));
  r.max_distance = 10.1f;
  EXPECT_TRUE(w.raycast(r));

  RayQuery back = r;
  // Also 10 units from the quad, now from behind, so the copied limit of 10.1 still reaches and
  // only the facing decides.
  back.origin = Vec3(10.5f, 0.5f, 15);
  back.direction = Vec3(0, 0, -1);
  EXPECT_FALSE(w.raycast(back));
  back.hit_back_faces = true;
  EXPECT_TRUE(w.raycast(back));

  w.set_collider_enabled(quad, false);
  EXPECT_FALSE(w.raycast(r));
  w.set_collider_enabled(quad, true);
  EXPECT_TRUE(w.raycast(r));
  EXPECT_FALSE(w.raycast(ray_at(30, 0)));
}

TEST_F(RayWorld, UnlimitedRayKeepsPrecision) {
  RayQuery r = ray_at(10.5f, -0.25f);
  r.origin.z = -500;
  r.layer_mask = kPaintLayerMask;
  auto hit = w.raycast(r);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->texture_coord.x, 0.75f, 1e-4f);
  EXPECT_NEAR(hit->texture_coord.y, 0.375f, 1e-4f);
  // Floats near 505 are about 0.00003 apart, so the tolerance of 0.001 leaves room for only a few
  // dozen rounding steps.
  EXPECT_NEAR(hit->distance, 505.0f, 1e-3f);
}

TEST(PhysicsRay, MeshInACompoundReportsItsOwnTriangleAndCollider) {
  PhysicsWorld w;
  w.add_body(1, body_at(BodyType::Kinematic, Vec3(0, 0, 0)));
  ColliderSettings m = mesh_collider(quad_mesh());
  m.center = Vec3(0, 0, 3);
  const ColliderId mesh_id = w.add_collider(1, m);
  const ColliderId box_id = w.add_collider(1, box_collider(Vec3(1, 1, 1), Vec3(5, 0, 0)));
  RayQuery r;
  r.origin = Vec3(0.5f, -0.25f, -5);
  auto hit = w.raycast(r);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, mesh_id);
  // The index counts within the hit mesh, not over the whole compound.
  EXPECT_EQ(hit->triangle_index, 1);
  EXPECT_NEAR(hit->texture_coord.x, 0.75f, 1e-4f);
  r.origin = Vec3(5, 0, -5);
  hit = w.raycast(r);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box_id);
  // A moved body carries its colliders along.
  w.set_position(1, Vec3(0, 10, 0));
  EXPECT_FALSE(w.raycast(r));
  r.origin.y = 10;
  EXPECT_TRUE(w.raycast(r));
}

TEST(PhysicsRay, BadMeshesAreRefusedAndTheOldMeshKept) {
  PhysicsWorld w;
  w.add_body(1, body_at(BodyType::Static, Vec3(0.0f)));
  MeshData bad = quad_mesh();
  // The quad has four vertices, so index 99 points past the end.
  bad.indices[4] = 99;
  EXPECT_EQ(w.add_collider(1, mesh_collider(bad)), kNoCollider);
  const ColliderId id = w.add_collider(1, mesh_collider(quad_mesh()));
  ASSERT_NE(id, kNoCollider);
  EXPECT_FALSE(w.set_collider_mesh(id, bad));
  RayQuery r;
  r.origin = Vec3(0, 0, -5);
  EXPECT_TRUE(w.raycast(r));
  // A replaced mesh is used at once.
  ASSERT_TRUE(w.set_collider_mesh(id, quad_mesh(Vec3(0, 5, 0))));
  EXPECT_FALSE(w.raycast(r));
  r.origin.y = 5;
  EXPECT_TRUE(w.raycast(r));
}

}  // namespace
}  // namespace kc
