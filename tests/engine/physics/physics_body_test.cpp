/*
 * Checks how a PhysicsWorld moves free, frozen, kinematic, sleeping and jointed bodies. A test
 * builds its own world, adds a body before its collider or joint, calls step() and compares the
 * result with values worked out from a step of 0.02 s. No world is shared, so the tests do not
 * depend on their order. The joint cases run through one parameterised test, and the determinism
 * test compares state hashes of separate runs, where close is not enough.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/engine/physics/physics_test_util.hpp"

namespace kc {
namespace {

using namespace kc::test;

TEST(PhysicsBody, ForceActsForOneStepOnly) {
  PhysicsWorld w;
  BodySettings s = body_at(BodyType::Dynamic, Vec3(0.0f));
  s.mass = 2;
  s.use_gravity = false;
  s.angular_damping = 0;
  w.add_body(1, s);
  w.add_collider(1, box_collider(Vec3(1.0f)));
  w.add_force(1, Vec3(10, 0, 0));
  w.step();
  // Force over mass times the step: 10 / 2 * 0.02 = 0.1. The second step must leave that value
  // alone; a force that was not cleared would give 0.2.
  EXPECT_NEAR(w.velocity(1).x, 10 * 0.02f / 2, 1e-6f);
  w.step();
  EXPECT_NEAR(w.velocity(1).x, 0.1f, 1e-6f);
  w.add_force(1, Vec3(0, 3, 0), ForceMode::Impulse);
  // An impulse changes the velocity at once, so this is read before any step: 3 / 2 = 1.5.
  EXPECT_NEAR(w.velocity(1).y, 1.5f, 1e-6f);
  w.add_force(1, Vec3(0, 0, 4), ForceMode::Acceleration);
  w.step();
  // Acceleration mode ignores the mass of 2: the result is 0.08, where a plain force of 4 would
  // give 0.04.
  EXPECT_NEAR(w.velocity(1).z, 4 * 0.02f, 1e-6f);
}

TEST(PhysicsBody, DampingSlowsByTheStatedRule) {
  PhysicsWorld w;
  BodySettings s = body_at(BodyType::Dynamic, Vec3(0.0f));
  s.use_gravity = false;
  s.linear_damping = 5;  // beyond what Bullet's own damping accepts
  w.add_body(1, s);
  w.add_collider(1, sphere_collider(0.5f));
  w.set_velocity(1, Vec3(1, 0, 0));
  w.step();
  // The rule divides by 1 + damping * dt, here 1 / 1.1 = 0.909. Multiplying by 1 - damping * dt
  // would give 0.9, which the tolerance tells apart.
  EXPECT_NEAR(w.velocity(1).x, 1 / (1 + 5 * 0.02f), 1e-5f);
}

TEST(PhysicsBody, FrozenAxesDoNotMove) {
  PhysicsWorld w;
  BodySettings s = body_at(BodyType::Dynamic, Vec3(0, 5, 0));
  s.freeze_position = {true, false, true};
  s.freeze_rotation = {true, true, true};
  w.add_body(1, s);
  w.add_collider(1, box_collider(Vec3(1.0f)));
  for (int i = 0; i < 25; ++i) {
    w.add_force(1, Vec3(50, 0, -50));
    w.add_torque(1, Vec3(10, 10, 10));
    w.step();
  }
  // Exact equality is meant: a locked axis may not drift even by rounding, although it is pushed
  // before each of the 25 steps.
  EXPECT_EQ(w.position(1).x, 0.0f);
  EXPECT_EQ(w.position(1).z, 0.0f);
  EXPECT_LT(w.position(1).y, 4.0f);  // y stays free: it falls
  EXPECT_LT(angle_between(w.rotation(1), identity_quat()), 1e-3f);
  // Lifting the locks lets the same push act.
  w.set_freeze(1, {}, {});
  w.add_force(1, Vec3(50, 0, 0));
  w.step();
  EXPECT_GT(w.position(1).x, 0.0f);
}

TEST(PhysicsBody, KinematicDynamicSwitchKeepsThePlacement) {
  PhysicsWorld w;
  add_floor(w, 1);
  w.add_body(2, body_at(BodyType::Dynamic, Vec3(0, 5, 0)));
  w.add_collider(2, box_collider(Vec3(1.0f)));
  // The spin makes the rotation differ from identity by the time of the switch, so a switch that
  // reset the rotation would be caught.
  w.set_angular_velocity(2, Vec3(0, 1, 0));
  for (int i = 0; i < 10; ++i) w.step();
  const Vec3 p = w.position(2);
  const Quat q = w.rotation(2);
  w.set_body_type(2, BodyType::Kinematic);
  EXPECT_EQ(w.position(2), p);
  // Turning kinematic drops the fall speed gathered so far, which is why a new velocity is set
  // after the switch back.
  EXPECT_EQ(w.velocity(2), Vec3(0.0f));
  for (int i = 0; i < 10; ++i) w.step();
  EXPECT_EQ(w.position(2), p);  // kinematic: gravity does not move it
  EXPECT_LT(angle_between(w.rotation(2), q), 1e-3f);
  w.set_body_type(2, BodyType::Dynamic);
  EXPECT_EQ(w.position(2), p);
  w.set_velocity(2, Vec3(1, 5, -1));
  w.step();
  EXPECT_GT(w.position(2).y, p.y);  // the thrown velocity is used
  // 150 steps are 3 s. Thrown up at 5 from a little under y = 5, the box needs about 1.6 s to come
  // down, which leaves time to settle.
  for (int i = 0; i < 150; ++i) w.step();
  EXPECT_NEAR(w.position(2).y, 0.5f, 0.05f);  // and it lands on the floor again
}

TEST(PhysicsBody, SleepingBodyWakesForAForce) {
  PhysicsWorld w;
  add_floor(w, 1);
  w.add_body(2, body_at(BodyType::Dynamic, Vec3(0, 0.5f, 0)));
  w.add_collider(2, box_collider(Vec3(1.0f)));
  // Stops as soon as the box sleeps; the limit of 300 steps keeps a box that never sleeps from
  // hanging the test, and the assert below then reports it.
  for (int i = 0; i < 300 && !w.is_sleeping(2); ++i) w.step();
  ASSERT_TRUE(w.is_sleeping(2));
  w.add_force(2, Vec3(0, 200, 0));
  w.step();
  EXPECT_FALSE(w.is_sleeping(2));
  EXPECT_GT(w.position(2).y, 0.5f);
}

TEST(PhysicsBody, GravitySwitch) {
  PhysicsWorld w;
  w.add_body(1, body_at(BodyType::Dynamic, Vec3(0.0f)));
  w.add_collider(1, sphere_collider(0.5f));
  w.set_use_gravity(1, false);
  for (int i = 0; i < 10; ++i) w.step();
  // With gravity off nothing acts on the body, so its height must be exactly the starting one.
  EXPECT_EQ(w.position(1).y, 0.0f);
  w.set_use_gravity(1, true);
  w.step();
  EXPECT_NEAR(w.velocity(1).y, -9.81f * 0.02f, 1e-5f);
}

// One drive target. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores and must be unique in the suite. to_body picks a turned kinematic base over the
// world as the other end of the joint.
struct JointCase {
  const char* name;
  Vec3 euler_degrees;
  bool to_body;
};

// What a failure prints for the case.
void PrintTo(const JointCase& c, std::ostream* os) {
  *os << c.name << " (euler " << c.euler_degrees.x << ", " << c.euler_degrees.y << ", " << c.euler_degrees.z
      << (c.to_body ? " to a turned body)" : " to the world)");
}

class DrivenJoint : public ::testing::TestWithParam<JointCase> {};

TEST_P(DrivenJoint, ReachesTheTargetRotation) {
  const JointCase& c = GetParam();
  PhysicsWorld w;
  // The connected base is turned, so the target is relative to it.
  const Quat base_rot = c.to_body ? euler(0, 30, 0) : identity_quat();
  if (c.to_body) {
    // Kinematic, so the drive's reaction cannot turn the base away from the rotation the target is
    // measured against.
    w.add_body(1, body_at(BodyType::Kinematic, Vec3(0.0f)));
    w.set_rotation(1, base_rot);
    w.add_collider(1, box_collider(Vec3(0.5f)));
  }
  BodySettings leg = body_at(BodyType::Dynamic, Vec3(0, -1, 0));
  // The leg starts aligned with the base, so the drive has to cover the full target angle in both
  // kinds of case.
  leg.rotation = base_rot;
  w.add_body(2, leg);
  w.add_collider(2, box_collider(Vec3(0.2f, 2, 0.2f)));
  JointSettings js;
  js.body = 2;
  js.connected_to_world = !c.to_body;
  // Set in the world cases too, where no body 1 exists; connected_to_world decides whether it
  // counts.
  js.connected = 1;
  js.anchor = Vec3(0, 1, 0);  // the leg's top, at the base's centre
  js.drive.stiffness = 2000;
  js.drive.damping = 100;
  const JointId j = w.add_joint(js);
  ASSERT_NE(j, kNoJoint);
  const Quat target = euler(c.euler_degrees);
  w.set_joint_target(j, target);
  for (int i = 0; i < 150; ++i) w.step();
  // The target is relative to the connected side, so the expected world rotation is the base's
  // rotation first, then the target. Swapping the factors would give another rotation in the case
  // that pitches and rolls.
  EXPECT_LT(angle_between(w.rotation(2), base_rot * target), 2.0f);
  // The anchor stays put: the leg's top is still at the base's centre.
  const Vec3 top = w.position(2) + w.rotation(2) * Vec3(0, 1, 0);
  EXPECT_LT(glm::length(top), 0.02f);
  for (int i = 0; i < 100; ++i) w.step();  // and it stays there
  EXPECT_LT(angle_between(w.rotation(2), base_rot * target), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, DrivenJoint,
                         ::testing::Values(JointCase{"yaw_90_to_world", Vec3(0, 90, 0), false},
                                           JointCase{"pitch_30_roll_minus_45_to_world", Vec3(30, 0, -45), false},
                                           JointCase{"yaw_160_to_world", Vec3(0, 160, 0), false},
                                           JointCase{"pitch_minus_60_roll_40_to_body", Vec3(-60, 0, 40), true},
                                           JointCase{"pitch_75_to_body", Vec3(75, 0, 0), true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Thirty boxes pushed toward a moving point and pressing on each other, one
// jointed leg: enough going on for any order dependence to show.
std::uint64_t run_busy_world(int steps) {
  PhysicsWorld w;
  add_floor(w, 1000);
  for (int i = 0; i < 30; ++i) {
    // Five rows of six: i = 13 gives x = 1 - 3 = -2 and y = 0.5 + 2 = 2.5. Ids run from 1 to 30,
    // clear of the leg's 500 and the floor's 1000.
    w.add_body(BodyId(i + 1), body_at(BodyType::Dynamic, Vec3(float(i % 6) - 3, 0.5f + float(i / 6), 0)));
    w.add_collider(BodyId(i + 1), box_collider(Vec3(0.8f)));
  }
  w.add_body(500, body_at(BodyType::Dynamic, Vec3(5, 2, 0)));
  w.add_collider(500, box_collider(Vec3(0.2f, 1, 0.2f)));
  JointSettings js;
  js.body = 500;
  js.anchor = Vec3(0, 0.5f, 0);
  js.drive.stiffness = 300;
  js.drive.damping = 10;
  const JointId j = w.add_joint(js);
  // Declared outside the loop because the pre-step callback captures it by reference and computes
  // the forces from its current value.
  int step = 0;
  w.set_pre_step([&](float) {
    const Vec3 aim(std::sin(float(step) * 0.05f) * 2, 1, std::cos(float(step) * 0.05f) * 2);
    for (int i = 1; i <= 30; ++i) w.add_force(BodyId(i), normalize_or_zero(aim - w.position(BodyId(i))) * 20.0f);
    if (step % 50 == 0) w.set_joint_target(j, euler(float(step % 90), 0, 20));
  });
  for (step = 0; step < steps; ++step) w.step();
  return w.state_hash();
}

TEST(PhysicsDeterminism, TwoIdenticalWorldsMatchBitForBit) {
  const std::uint64_t a = run_busy_world(1000);
  const std::uint64_t b = run_busy_world(1000);
  EXPECT_EQ(a, b);
  // One step fewer has to change the hash; otherwise a hash that ignored the state would pass the
  // comparison above.
  EXPECT_NE(a, run_busy_world(999));  // the hash does follow the motion
}

}  // namespace
}  // namespace kc
