// Scene bodies, colliders, joints and ray casts through fixture scenes and
// the real engine frame.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/configurable_joint.hpp"
#include "engine/physics/physics_query.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/geometry/mesh.hpp"
#include "tests/engine/core/engine_fixture.hpp"
#include "tests/engine/physics/physics_probes.hpp"

namespace kc::test {
namespace {

// Each test starts with a fresh engine holding "physics_bodies". The engine owns the scene and
// `scene` only borrows it, so any object or component pointer taken before a second load() is dead
// afterwards.
class SceneBodies : public ::testing::Test {
 protected:
  void load(const char* name) {
    // Cleared before the engine goes, because it points into that engine. The ASSERT below returns
    // from load() alone, so after a failed load `scene` stays null.
    scene = nullptr;
    engine.reset();  // one engine at a time
    engine = make_engine();
    // One physics step per frame, so frame counts read as time: run(50) is one simulated second.
    engine->set_frame_dt(0.02f);
    std::string err;
    ASSERT_TRUE(engine->load_scene_now(name, &err)) << err;
    scene = engine->scene();
  }
  void SetUp() override { load("physics_bodies"); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine->frame();
  }
  Object& obj(const char* path) {
    Object* o = scene->find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
};

// Keeps the order of the hits, so comparing the result also checks that nearer objects come first.
std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const RaycastHit& h : hits) out.push_back(h.object ? h.object->name() : "?");
  return out;
}

TEST_F(SceneBodies, RayHitsWithLayerMasksAndTriggers) {
  struct Case {
    int mask;
    bool triggers;
    std::vector<std::string> expected;
  };
  // Each mask bit selects one layer, and -1 has every bit set. Quad answers to bit 8, Crate to bit
  // 9 and Sensor, a trigger, to bit 0. So (1 << 8) | (1 << 0) with triggers on gives Quad and
  // Sensor and skips the Crate between them, while 1 << 0 with triggers off gives nothing.
  const Case cases[] = {
      {-1, false, {"Quad", "Crate"}},
      {-1, true, {"Quad", "Crate", "Sensor"}},
      {1 << 9, false, {"Crate"}},
      {1 << 0, false, {}},
      {1 << 0, true, {"Sensor"}},
      {(1 << 8) | (1 << 0), true, {"Quad", "Sensor"}},
      {0, true, {}},
  };
  for (const Case& c : cases) {
    RayQuery q;
    q.direction = Vec3(0, 0, 1);
    q.layer_mask = c.mask;
    q.hit_triggers = c.triggers;
    EXPECT_EQ(names(raycast_all(*scene, q)), c.expected) << c.mask << " " << c.triggers;
    RaycastHit hit;
    // The single-hit query must agree with the full list: a hit exactly when the list is not
    // empty, and then its first entry.
    EXPECT_EQ(raycast(*scene, q, hit), !c.expected.empty());
    if (!c.expected.empty()) {
      EXPECT_EQ(hit.object->name(), c.expected.front());
    }
  }
  RayQuery q;
  q.max_distance = 6;  // reaches the quad only
  EXPECT_EQ(names(raycast_all(*scene, q)), std::vector<std::string>{"Quad"});
}

TEST_F(SceneBodies, RayOnAQuadGivesItsTextureCoordinate) {
  // The quad is 1 x 1, scaled by 2, facing -z at z = 5.
  struct Case {
    Vec3 origin;
    Vec2 uv;
  };
  // The scaled quad spans -1 to 1, so the expected coordinate is (position + 1) / 2 on each axis:
  // x = -0.9 gives 0.05 and y = 0.2 gives 0.6.
  const Case cases[] = {{{0, 0, 0}, {0.5f, 0.5f}}, {{0.5f, 0.5f, 0}, {0.75f, 0.75f}}, {{-0.9f, 0.2f, 0}, {0.05f, 0.6f}}};
  for (const Case& c : cases) {
    RaycastHit hit;
    RayQuery q;
    q.origin = c.origin;
    ASSERT_TRUE(raycast(*scene, q, hit));
    EXPECT_EQ(hit.object->name(), "Quad");
    EXPECT_EQ(hit.collider, obj("/Quad").get_component<MeshCollider>());
    EXPECT_EQ(hit.body, nullptr);  // static
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_GE(hit.triangle_index, 0);
    EXPECT_NEAR(hit.texture_coord.x, c.uv.x, 1e-4f);
    EXPECT_NEAR(hit.texture_coord.y, c.uv.y, 1e-4f);
  }
  // Off the quad's edge, and from behind (back faces are not hit).
  RaycastHit hit;
  RayQuery off;
  // The edge is at x = 1, so this misses by 0.1. The mask leaves only the quad's layer, so a hit
  // on something else can't hide the result.
  off.origin = Vec3(1.1f, 0, 0);
  off.layer_mask = 1 << 8;
  EXPECT_FALSE(raycast(*scene, off, hit));
  RayQuery back;
  back.origin = Vec3(0, 0, 6);
  back.direction = Vec3(0, 0, -1);
  back.layer_mask = 1 << 8;
  EXPECT_FALSE(raycast(*scene, back, hit));
  // A body's hit names it.
  RayQuery crate;
  crate.layer_mask = 1 << 9;
  ASSERT_TRUE(raycast(*scene, crate, hit));
  EXPECT_EQ(hit.body, obj("/Crate").get_component<Rigidbody>());
}

TEST_F(SceneBodies, StaticColliderFollowsItsObject) {
  // No frame runs between the move and the ray, so the query itself has to see the new placement.
  obj("/Quad").transform().set_position(Vec3(0, 0, 3));
  RaycastHit hit;
  ASSERT_TRUE(raycast(*scene, RayQuery{}, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  obj("/Quad").transform().set_local_scale(Vec3(0.5f));  // now 0.5 wide
  RayQuery q;
  // At scale 0.5 the quad reaches x = 0.25 and the ray at 0.4 misses. At the loaded scale of 2 it
  // reached x = 1 and the same ray would hit.
  q.origin = Vec3(0.4f, 0, 0);
  q.layer_mask = 1 << 8;
  EXPECT_FALSE(raycast(*scene, q, hit));
}

TEST_F(SceneBodies, MeshColliderIsRebuiltWhenItsMeshGrows) {
  Object* o = scene->create_object("Trail");
  o->transform().set_position(Vec3(50, 0, 5));
  auto mesh = std::make_shared<Mesh>();
  // Left half first: x in [-1, 0], facing -z.
  mesh->positions = {{-1, -1, 0}, {-1, 1, 0}, {0, 1, 0}, {0, -1, 0}};
  mesh->uvs = {{0, 0}, {0, 1}, {0.5f, 1}, {0.5f, 0}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  auto* mc = o->add_component<MeshCollider>();
  mc->mesh = mesh;
  RayQuery right;
  // Local x = 0.5, in the half of the mesh that doesn't exist yet, so the first cast has to miss.
  right.origin = Vec3(50.5f, 0.2f, 0);
  RaycastHit hit;
  EXPECT_FALSE(raycast(*scene, right, hit));
  // Lets a frame pass with the small mesh, so the growth below changes a collider that is already
  // in use.
  run(1);
  mesh->positions.insert(mesh->positions.end(), {{1, 1, 0}, {1, -1, 0}});
  mesh->uvs.insert(mesh->uvs.end(), {{1, 1}, {1, 0}});
  // The new triangles share the edge between vertices 2 and 3 and keep the winding of the first
  // two, so they face -z as well. They become triangles 2 and 3, which is why the hit index must
  // be at least 2.
  mesh->indices.insert(mesh->indices.end(), {3, 2, 4, 3, 4, 5});
  // Announces the edit made directly to the arrays. The cast that follows runs without a frame in
  // between and must already meet the new half.
  mesh->mark_changed();
  ASSERT_TRUE(raycast(*scene, right, hit));
  EXPECT_EQ(hit.object.get(), o);
  EXPECT_GE(hit.triangle_index, 2);
  EXPECT_NEAR(hit.texture_coord.x, 0.75f, 1e-4f);
  // A body lands on the new part after a step too.
  Object* ball = scene->create_object("Ball");
  ball->transform().set_position(Vec3(50.5f, 0, 3));
  ball->add_component<Rigidbody>()->use_gravity = false;
  ball->add_component<SphereCollider>()->radius = 0.25f;
  ball->get_component<Rigidbody>()->set_velocity(Vec3(0, 0, 5));
  // Unhindered, 5 units per second for one second would carry the ball from z = 3 to z = 8. Ending
  // below 5 means the mesh stopped it.
  run(50);
  EXPECT_LT(ball->transform().position().z, 5.0f);
}

TEST_F(SceneBodies, DrivenJointReachesItsTargetAndFollowsItsConnectedBody) {
  auto* joint = obj("/Leg").get_component<ConfigurableJoint>();
  ASSERT_NE(joint, nullptr);
  run(10);
  EXPECT_LT(angle_between(obj("/Leg").transform().rotation(), identity_quat()), 1.0f);  // holds the rest pose
  const Quat target = euler(0, 0, 60);
  joint->set_target_rotation(target);
  // Three simulated seconds for the drive to turn the leg by 60 degrees and settle within 3.
  run(150);
  Transform& leg = obj("/Leg").transform();
  EXPECT_LT(angle_between(leg.rotation(), target), 3.0f);
  // The leg's upper end, local (0, 0.5, 0), is where the joint holds it. It has to stay in place
  // while the leg turns around it.
  const Vec3 top = leg.transform_point(Vec3(0, 0.5f, 0));
  EXPECT_NEAR(glm::length(top - Vec3(10, 4.5f, 0)), 0.0f, 0.05f);
  // The kinematic hinge moves: the leg's anchor comes along.
  obj("/Hinge").get_component<Rigidbody>()->move_position(Vec3(11, 5, 0));
  run(50);
  EXPECT_NEAR(glm::length(leg.transform_point(Vec3(0, 0.5f, 0)) - Vec3(11, 4.5f, 0)), 0.0f, 0.05f);
  EXPECT_LT(angle_between(leg.rotation(), target), 3.0f);
}

TEST_F(SceneBodies, FreezeConstraintsHoldTheirAxes) {
  auto* rb = obj("/Locked").get_component<Rigidbody>();
  // Pushes again before every step, so the frozen axes are tested under a lasting load and not
  // just one kick.
  for (int i = 0; i < 20; ++i) {
    rb->add_force(Vec3(50, 0, 50));
    rb->add_torque(Vec3(10, 10, 10));
    run(1);
  }
  const Transform& t = obj("/Locked").transform();
  // Compared exactly on purpose: a frozen axis may not drift even by a rounding error.
  EXPECT_EQ(t.position().x, 20.0f);
  EXPECT_EQ(t.position().z, 0.0f);
  EXPECT_LT(t.position().y, 4.5f);  // y is free: it falls
  EXPECT_LT(angle_between(t.rotation(), identity_quat()), 1e-3f);
  // Zero lifts every constraint. The impulse then has to carry the same body more than 1 unit in
  // 0.1 seconds, which shows that the constraints had been holding it.
  rb->set_constraints(0);
  rb->add_force(Vec3(50, 0, 0), ForceMode::Impulse);
  run(5);
  EXPECT_GT(t.position().x, 21.0f);
}

TEST_F(SceneBodies, KinematicDynamicSwitchKeepsThePlacement) {
  auto* rb = obj("/Switcher").get_component<Rigidbody>();
  const Transform& t = obj("/Switcher").transform();
  rb->move_position(Vec3(31, 3, 0));
  run(5);
  EXPECT_EQ(t.position(), Vec3(31, 3, 0));  // kinematic: no gravity
  // The body must go on from where the kinematic move left it. One step may lower it by at most
  // 0.01, enough for the start of a fall but not for a jump to an older placement.
  rb->set_kinematic(false);
  run(1);
  EXPECT_NEAR(t.position().x, 31.0f, 1e-5f);
  EXPECT_NEAR(t.position().y, 3.0f, 0.01f);
  run(20);
  EXPECT_LT(t.position().y, 2.5f);
  EXPECT_LT(rb->velocity().y, -1.0f);
  // A copy, taken before the switch, because `t` is a reference and follows the body.
  const Vec3 p = t.position();
  rb->set_kinematic(true);
  run(10);
  EXPECT_NEAR(glm::length(t.position() - p), 0.0f, 1e-5f);
  // The speed of the fall must be dropped at the switch, not kept for later.
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));
}

// Bit pattern of every object's placement, in tree order.
std::uint64_t placement_hash(Scene& s) {
  // Each byte is mixed in by xor and then multiplication, so the order of objects and values
  // counts. The unsigned product wraps on overflow, which is well defined.
  std::uint64_t h = 1469598103934665603ull;
  for (Object* o : s.objects_in_tree_order()) {
    const Vec3 p = o->transform().position();
    const Quat q = o->transform().rotation();
    const float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    unsigned char bytes[sizeof v];
    // Hashes the raw bits and not the values, so even 0.0 and -0.0 count as different.
    std::memcpy(bytes, v, sizeof v);
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

TEST_F(SceneBodies, TwoRunsOfOneSceneAreIdentical) {
  std::uint64_t hashes[2];
  for (std::uint64_t& h : hashes) {
    // Replaces the scene from SetUp with a newly loaded one in a new engine, so nothing carries
    // over from the first pass to the second.
    load("physics_contacts");
    const std::uint64_t start = placement_hash(*scene);
    run(90);
    h = placement_hash(*scene);
    // Guards the final comparison: if nothing had moved, two equal hashes would prove nothing.
    EXPECT_NE(h, start);
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
}  // namespace kc::test
