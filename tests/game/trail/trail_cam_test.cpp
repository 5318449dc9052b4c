// The trail camera keeps its goal point above the minimum height: a pivot
// framing a craft near the ground tips until the goal is high enough, five
// degrees a frame, and never rolls the view over.
#include <gtest/gtest.h>

#include "game/trail_game/trail_cam_ctrl.hpp"
#include "tests/game/trail/trail_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

TEST(TrailCam, LowGoalTipsThePivotUpFiveDegreesAFrameAndStaysUpright) {
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    TrailCourse c;
    Object* rig = c.s.create_object("Rig");
    Object* cam = c.s.create_object("Cam");
    Object* pivot = c.s.create_object("Pivot");
    Object* goal = c.s.create_object("Goal", pivot);
    goal->transform().set_local_position(Vec3(0, 0, -12));
    Object* craft = c.s.create_object("Craft");
    craft->transform().set_position(Vec3(0, 0.5, 0));  // skimming the ground
    auto* ctrl = rig->add_component<Trail_Cam_Ctrl>();
    ctrl->cam_trans = &cam->transform();
    ctrl->cam_dele_root = &pivot->transform();
    ctrl->cam_dele_trans = &goal->transform();
    ctrl->hero_trans = &craft->transform();
    pivot->transform().set_position(Vec3(0, 0.5, 0));
    pivot->transform().set_euler_angles(Vec3(-5, 0, 0));
    ctrl->motion_type = 0;
    c.frames(1);
    if (type == 1) ctrl->Cam_Motion_For_Spawn_New_Monster(&craft->transform());
    if (type == 2) ctrl->Cam_Motion_For_Finish_A_Monster(&craft->transform());
    float last = goal->transform().position().y;
    int turned = 0;
    for (int i = 0; i < 200; ++i) {
      const Quat before = pivot->transform().rotation();
      c.frames(1);
      const float y = goal->transform().position().y;
      const float step = glm::degrees(glm::angle(glm::inverse(before) * pivot->transform().rotation()));
      if (last < 3.0f) {
        EXPECT_NEAR(step, 5.0f, 0.05f) << "frame " << i;
        EXPECT_GT(y, last) << "frame " << i;
        ++turned;
      }
      // Upright: the pivot's up axis never points below the horizon.
      ASSERT_GT(pivot->transform().up().y, 0.0f) << "frame " << i;
      last = y;
    }
    EXPECT_GE(last, 3.0f);
    EXPECT_GT(turned, 1);
  }
}

}  // namespace
