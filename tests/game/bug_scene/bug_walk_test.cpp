#include <gtest/gtest.h>

#include <cstdio>

#include "game/bug_scene/bugs_ctrl.hpp"
#include "game/bug_scene/bugs_ui_ctrl.hpp"
#include "tests/game/bug_scene/bug_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// Whether bodies simulate in this build (a dropped ball falls).
bool bodies_simulate() {
  auto e = make_engine();
  Scene& s = load_text(*e, R"({"objects":[{"name":"Ball","position":[0,5,0],
    "components":[{"class":"Rigidbody"},{"class":"SphereCollider"}]}]})");
  for (int i = 0; i < 30; ++i) e->frame();
  return s.find("/Ball")->transform().position().y < 4.5f;
}

// Poses the selected leg as the controls would and lets the joints work.
void pose(Engine& e, Bugs_UI_Ctrl& ui, float pad_x, float pad_y, float length, int frames) {
  ui.Set_Now_Value(pad_x, pad_y, length);
  for (int i = 0; i < frames; ++i) e.frame();
}

}  // namespace

// One stride per leg: lift it, reach forward, plant it stretched so it takes the
// body's weight, pull it back, and settle. Six strides make one step of the bug.
TEST(BugWalk, PosedLegsCarryTheBodyForward) {
  if (!bodies_simulate()) GTEST_SKIP() << "bodies do not simulate in this build yet";
  auto e = make_bug_engine();
  Scene& s = load_bug_scene(*e, 120);  // wired and settled on the ground
  auto& bug = *s.find_instance<Bugs_Ctrl>();
  auto& ui = *s.find_instance<Bugs_UI_Ctrl>();
  Transform& body = s.find("/Bug/Body")->transform();
  const Vec3 start = body.position();
  for (int step = 0; step < 3; ++step)
    for (int leg = 0; leg < bug.legs_count; ++leg) {
      pose(*e, ui, 0, 0, 0.6f, 20);      // lift
      pose(*e, ui, 0, -0.6f, 0.6f, 20);  // reach forward
      pose(*e, ui, 0, -0.6f, 1.4f, 20);  // plant, stretched
      pose(*e, ui, 0, 0.6f, 1.4f, 40);   // pull back: the body goes forward
      pose(*e, ui, 0, 0.6f, 1.0f, 20);   // settle
      bug.Next_Leg_Index();
    }
  const Vec3 moved = body.position() - start;
  std::printf("bug body moved %.2f forward, %.2f sideways, %.2f up over %d strides\n", moved.z, moved.x, moved.y,
              3 * bug.legs_count);
  EXPECT_GT(moved.z, 1.0f);
  EXPECT_GT(body.position().y, 0.3f);  // still standing, not dragged on its belly into the ground
}
