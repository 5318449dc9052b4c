/*
 * Checks which contact events a PhysicsWorld reports, in what order and with what data, and what
 * happens when bodies vanish while events are handed out. The table cases set up bodies 1 and 2,
 * step the world and turn the pair's events into a string of letters that a regular expression
 * must match. The patterns fix the order of phases but mostly not their length, so a small shift
 * in timing does not fail them. The remaining tests read events() after a step or receive them
 * through dispatch_events().
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <regex>
#include <string>

#include "tests/engine/physics/physics_test_util.hpp"

namespace kc {
namespace {

using namespace kc::test;

// One letter per step for the pair (1, 2): '-' nothing, 'B' begin, 'S' stay,
// 'E' end; lower case when the event is a trigger overlap.
std::string phase_trace(PhysicsWorld& w, int steps, const std::function<void(PhysicsWorld&, int)>& before_step) {
  std::string trace;
  for (int i = 0; i < steps; ++i) {
    // Empty when the case gave nullptr. It runs before the step, so a change made at index i
    // already shows in letter i.
    if (before_step) before_step(w, i);
    w.step();
    char c = '-';
    for (const ContactEvent& e : w.events()) {
      // Events carry the lower id first, so the pair can only appear as (1, 2), never as (2, 1).
      if (e.a != 1 || e.b != 2) continue;
      c = e.phase == ContactPhase::Begin ? 'B' : e.phase == ContactPhase::Stay ? 'S' : 'E';
      // Shifts the letter to lower case: 'B' - 'A' + 'a' is 'b'.
      if (e.trigger) c = char(c - 'A' + 'a');
    }
    trace += c;
  }
  return trace;
}

// One scenario for bodies 1 and 2. setup runs once on an empty world, before_step may be empty,
// and expected must match the whole trace, not a part of it.
struct ContactCase {
  const char* name;
  std::function<void(PhysicsWorld&)> setup;
  std::function<void(PhysicsWorld&, int)> before_step;
  int steps;
  const char* expected;  // regular expression over the trace
};

// The sphere's underside starts at 0.5, so over a floor at y = 0 it falls for about 0.32 s, or 16
// steps. That gives the leading dashes the patterns ask for.
void falling_sphere(PhysicsWorld& w, BodyType type = BodyType::Dynamic) {
  w.add_body(2, body_at(type, Vec3(0, 1, 0)));
  w.add_collider(2, sphere_collider(0.5f));
}

const ContactCase kContactCases[] = {
    {"dynamic_on_static_then_lifted_away",
     [](PhysicsWorld& w) {
       add_floor(w, 1);
       falling_sphere(w);
     },
     [](PhysicsWorld& w, int i) {
       // By step 40 the sphere is resting. From y = 5 it falls less than 2 m in the 30 steps left,
       // so it cannot touch the floor again and add a second 'B'.
       if (i == 40) w.set_position(2, Vec3(0, 5, 0));
     },
     70, "^-+BS+E-+$"},
    {"dynamic_on_kinematic",
     [](PhysicsWorld& w) {
       w.add_body(1, body_at(BodyType::Kinematic, Vec3(0, -0.5f, 0)));
       w.add_collider(1, box_collider(Vec3(4, 1, 4)));
       falling_sphere(w);
     },
     nullptr, 40, "^-+BS+$"},
    {"kinematic_moved_into_static",
     [](PhysicsWorld& w) {
       add_floor(w, 1);
       // The underside starts at 1.5 and sinks 0.1 a step, so it meets the floor near step 15. The
       // static floor does not stop a kinematic body, and the overlap goes on as 'S'.
       w.add_body(2, body_at(BodyType::Kinematic, Vec3(0, 2, 0)));
       w.add_collider(2, box_collider(Vec3(1, 1, 1)));
     },
     [](PhysicsWorld& w, int i) { w.move_kinematic(2, Vec3(0, 2 - 0.1f * float(i), 0), Quat(1, 0, 0, 0)); },
     30, "^-+BS+$"},
    {"body_through_static_trigger",
     [](PhysicsWorld& w) {
       // The trigger spans y from -2.5 to -1.5. The sphere touches it with its centre at -1, after
       // about 32 steps, and leaves at -3, after about 45, so 60 steps cover the whole passage.
       w.add_body(1, body_at(BodyType::Static, Vec3(0, -2, 0)));
       ColliderSettings c = box_collider(Vec3(4, 1, 4));
       c.trigger = true;
       w.add_collider(1, c);
       falling_sphere(w);
     },
     nullptr, 60, "^-+bs+e-+$"},
    {"static_trigger_never_meets_static",
     [](PhysicsWorld& w) {
       w.add_body(1, body_at(BodyType::Static, Vec3(0, 0, 0)));
       ColliderSettings c = box_collider(Vec3(4, 4, 4));
       c.trigger = true;
       w.add_collider(1, c);
       w.add_body(2, body_at(BodyType::Static, Vec3(0, 0, 0)));
       w.add_collider(2, box_collider(Vec3(1, 1, 1)));
     },
     nullptr, 10, "^-+$"},
    {"floor_switched_off_ends_the_contact",
     [](PhysicsWorld& w) {
       add_floor(w, 1);
       falling_sphere(w);
     },
     [](PhysicsWorld& w, int i) {
       // Switching a collider off still yields an End event, unlike removing the body, which
       // yields none.
       if (i == 40) w.set_collider_enabled(1, false);  // collider 1 is the floor's
     },
     60, "^-+BS+E-+$"},
    {"layers_that_do_not_collide",
     [](PhysicsWorld& w) {
       // The pair is given as (3, 4) while body 1 gets layer 4 and body 2 layer 3, so the rule has
       // to hold in either order. The layers are set after the colliders exist and must still
       // reach them.
       w.set_layers_collide(3, 4, false);
       add_floor(w, 1);
       w.set_layer(1, 4);
       falling_sphere(w);
       w.set_layer(2, 3);
     },
     nullptr, 40, "^-+$"},
};

// What a failure prints for the case.
void PrintTo(const ContactCase& c, std::ostream* os) {
  *os << c.name << " (" << c.steps << " steps, trace " << c.expected << ")";
}

class ContactSequence : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ContactSequence, FollowsBeginStayEnd) {
  const ContactCase& c = GetParam();
  PhysicsWorld w;
  c.setup(w);
  const std::string trace = phase_trace(w, c.steps, c.before_step);
  EXPECT_TRUE(std::regex_match(trace, std::regex(c.expected))) << trace;
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactSequence, ::testing::ValuesIn(kContactCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsContacts, TriggerLetsTheBodyPassAndSolidFloorHoldsIt) {
  PhysicsWorld w;
  w.add_body(1, body_at(BodyType::Static, Vec3(0, -0.5f, 0)));
  ColliderSettings c = box_collider(Vec3(20, 1, 20));
  c.trigger = true;
  w.add_collider(1, c);
  falling_sphere(w);
  for (int i = 0; i < 60; ++i) w.step();
  EXPECT_LT(w.position(2).y, -1.0f);

  PhysicsWorld solid;
  add_floor(solid, 1);
  falling_sphere(solid);
  for (int i = 0; i < 60; ++i) solid.step();
  EXPECT_NEAR(solid.position(2).y, 0.5f, 0.05f);
}

TEST(PhysicsContacts, EventsSortedWithPointsNormalsAndVelocity) {
  PhysicsWorld w;
  // Ids chosen so creation order differs from id order.
  w.add_body(9, body_at(BodyType::Dynamic, Vec3(3, 0.6f, 0)));
  w.add_collider(9, sphere_collider(0.5f));
  add_floor(w, 5);
  w.add_body(2, body_at(BodyType::Dynamic, Vec3(-3, 0.6f, 0)));
  w.add_collider(2, sphere_collider(0.5f));
  bool saw = false;
  for (int i = 0; i < 20; ++i) {
    w.step();
    const auto& ev = w.events();
    // Strictly less, so a pair listed twice in one step fails as well as a wrong order. Starting
    // at 1 makes an empty list pass.
    for (std::size_t k = 1; k < ev.size(); ++k)
      EXPECT_TRUE(std::tie(ev[k - 1].a, ev[k - 1].b) < std::tie(ev[k].a, ev[k].b));
    for (const ContactEvent& e : ev) {
      ASSERT_LT(e.a, e.b);
      if (e.phase == ContactPhase::End) continue;
      ASSERT_FALSE(e.points.empty());
      saw = true;
      // Pair (2, 5): the normal points from the floor (b) toward the sphere (a).
      if (e.a == 2 && e.b == 5) {
        EXPECT_GT(e.points[0].normal.y, 0.9f);
        EXPECT_LE(e.points[0].separation, 0.0f);
        EXPECT_NEAR(e.points[0].point.y, 0.0f, 0.05f);
      }
      // Pair (5, 9): a is the floor, so the normal points down toward it.
      if (e.a == 5 && e.b == 9) {
        EXPECT_LT(e.points[0].normal.y, -0.9f);
        if (e.phase == ContactPhase::Begin) {
          // The relative velocity is a's minus b's: the floor's 0 minus a downward speed is
          // positive.
          EXPECT_GT(e.relative_velocity.y, 0.0f);  // 9 falls onto 5
        }
      }
    }
  }
  // Without this the test would pass if no contact were ever reported.
  EXPECT_TRUE(saw);
}

// Ground 1 with spheres 2 and 3 resting on it: events (1,2) then (1,3).
void resting_pair_world(PhysicsWorld& w) {
  add_floor(w, 1);
  for (BodyId id : {BodyId(2), BodyId(3)}) {
    // Puts 2 at x = -1 and 3 at x = 1, too far apart to touch, so the floor pairs are the only
    // ones.
    w.add_body(id, body_at(BodyType::Dynamic, Vec3(float(id) * 2 - 5, 0.5f, 0)));
    w.add_collider(id, sphere_collider(0.5f));
  }
  // Enough steps for both contacts to get past Begin, since the removal test expects Stay on the
  // next step.
  for (int i = 0; i < 5; ++i) w.step();
}

TEST(PhysicsContacts, BodyRemovedDuringDispatchGetsNoFurtherEvents) {
  PhysicsWorld w;
  resting_pair_world(w);
  std::vector<std::pair<BodyId, BodyId>> delivered;
  w.dispatch_events([&](const ContactEvent& e) {
    delivered.emplace_back(e.a, e.b);
    // Works because (1, 2) is delivered before (1, 3): the second event is still waiting when its
    // body goes, and must be dropped.
    if (e.a == 1 && e.b == 2) w.remove_body(3);  // removes a later event's body
  });
  EXPECT_EQ(delivered, (std::vector<std::pair<BodyId, BodyId>>{{1, 2}}));
  w.step();
  for (const ContactEvent& e : w.events()) {
    EXPECT_NE(e.b, 3u);
    EXPECT_EQ(e.phase, ContactPhase::Stay);
  }
  // Removing a body inside its own event: no end event follows.
  w.dispatch_events([&](const ContactEvent& e) {
    if (e.b == 2) w.remove_body(2);
  });
  w.step();
  // Body 2 was the last one touching the floor, so an End event for it would be the only thing
  // that could appear here.
  EXPECT_TRUE(w.events().empty());
  EXPECT_FALSE(w.has_body(2));
}

TEST(PhysicsContacts, RemovingABodyWakesWhatRestsOnIt) {
  PhysicsWorld w;
  w.add_body(1, body_at(BodyType::Dynamic, Vec3(0, 0.5f, 0)));
  w.add_collider(1, box_collider(Vec3(2, 1, 2)));
  w.set_use_gravity(1, false);
  // Frozen on all axes and without gravity, body 1 holds still like a floor while remaining
  // dynamic, so this covers support by a body that is not static.
  w.set_freeze(1, {true, true, true}, {true, true, true});
  w.add_body(2, body_at(BodyType::Dynamic, Vec3(0, 1.5f, 0)));
  w.add_collider(2, box_collider(Vec3(1, 1, 1)));
  for (int i = 0; i < 200 && !w.is_sleeping(2); ++i) w.step();
  ASSERT_TRUE(w.is_sleeping(2));
  w.remove_body(1);
  for (int i = 0; i < 10; ++i) w.step();
  // Ten steps of falling take the box from 1.5 to about 1.28. Had it stayed asleep, it would still
  // hang at 1.5.
  EXPECT_LT(w.position(2).y, 1.4f);
}

}  // namespace
}  // namespace kc
