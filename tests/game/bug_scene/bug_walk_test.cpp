#include <gtest/gtest.h>

#include <cstdio>

#include "game/bug_scene/bugs_ctrl.hpp"
#include "game/bug_scene/bugs_ui_ctrl.hpp"
#include "tests/game/bug_scene/bug_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// Follows the body and adds up how far it goes along its own heading, so a
// walk that curves still counts what the legs carried.
struct Odometer {
  Transform& body;
  Vec3 last = body.position();
  float along = 0;
  void update() {
    Vec3 heading = body.rotation() * Vec3(0, 0, 1);
    heading.y = 0;
    if (glm::length(heading) > 1e-3f) along += glm::dot(body.position() - last, glm::normalize(heading));
    last = body.position();
  }
};

// Moves the controls of the selected leg to a pose over a few frames, as a
// finger dragging the knob and the slider would, then holds it.
void pose(Engine& e, Bugs_UI_Ctrl& ui, Odometer& odo, Vec3 to, int hold_frames) {
  constexpr int kDragFrames = 10;
  const Vec3 from(ui.x_value, ui.y_value, ui.leg_length_value);
  for (int i = 1; i <= kDragFrames + hold_frames; ++i) {
    const Vec3 p = glm::mix(from, to, std::min(1.0f, float(i) / kDragFrames));
    ui.Set_Now_Value(p.x, p.y, p.z);
    e.frame();
    odo.update();
  }
}

}  // namespace

// One stride per leg: lift it, swing it forward, put it down, and pull it back
// so the body goes forward over the planted foot. Six strides are one step.
TEST(BugWalk, PosedLegsCarryTheBodyForward) {
  auto e = make_bug_engine();
  Scene& s = load_bug_scene(*e, 120);  // wired and settled on the ground
  auto& bug = *s.find_instance<Bugs_Ctrl>();
  auto& ui = *s.find_instance<Bugs_UI_Ctrl>();
  Transform& body = s.find("/Bug/Body")->transform();
  const Vec3 start = body.position();
  Odometer odo{body};
  constexpr int kSteps = 3;
  for (int step = 0; step < kSteps; ++step)
    for (int leg = 0; leg < bug.legs_count; ++leg) {
      pose(*e, ui, odo, Vec3(0, 0, 0.6f), 10);      // lift: shorter, off the ground
      pose(*e, ui, odo, Vec3(0, -0.4f, 0.6f), 10);  // swing forward
      pose(*e, ui, odo, Vec3(0, -0.4f, 1.0f), 10);  // put the foot down
      pose(*e, ui, odo, Vec3(0, 0.4f, 1.0f), 30);   // pull back: the body goes forward
      bug.Next_Leg_Index();
    }
  const Vec3 moved = body.position() - start;
  const float straight = glm::length(Vec2(moved.x, moved.z));
  std::printf("bug body walked %.2f along its heading (%.2f from the start) over %d strides\n", odo.along, straight,
              kSteps * bug.legs_count);
  EXPECT_GT(odo.along, 3.0f);
  EXPECT_GT(straight, 1.5f);  // got somewhere, not walking on the spot
  EXPECT_GT(body.position().y, 0.3f);  // still standing, not dragged on its belly
  EXPECT_GT((body.rotation() * Vec3(0, 1, 0)).y, 0.7f);  // and the right way up
}

// A leg the controls leave alone holds its pose under the body's weight.
TEST(BugWalk, StandingLegsCarryTheBodyAboveTheGround) {
  auto e = make_bug_engine();
  Scene& s = load_bug_scene(*e, 240);
  Transform& body = s.find("/Bug/Body")->transform();
  EXPECT_GT(body.position().y, 0.8f);
  EXPECT_GT((body.rotation() * Vec3(0, 1, 0)).y, 0.99f);
  const Vec3 before = body.position();
  for (int i = 0; i < 120; ++i) e->frame();
  EXPECT_LT(glm::length(body.position() - before), 0.05f);  // at rest, it stays put
}
