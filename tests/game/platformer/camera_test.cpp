// The platformer camera on the real scene "lit0": follow, orbit, close view
// and the flight to the menu on the robot's back.
#include <gtest/gtest.h>

#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "game/platformer/core/robot_shot.hpp"
#include "tests/game/platformer/lit_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

Camera& camera(LitRun& r) { return *r.cam().cam->object().get_component<Camera>(); }

// A tap on the robot's back as the player sees it, held for `frames` frames.
void tap_menu(LitRun& r, int frames = 1) {
  const Vec3 p = camera(r).world_to_screen_point(r.obj("/Robot/Model/Board").transform().position());
  r.engine().input().feed_touch(0, TouchPhase::Began, Vec2(p.x, p.y));
  r.frames(1);
  for (int i = 1; i < frames; ++i) {
    r.engine().input().feed_touch(0, TouchPhase::Stationary, Vec2(p.x, p.y));
    r.frames(1);
  }
  r.engine().input().feed_touch(0, TouchPhase::Ended, Vec2(p.x, p.y));
  r.frames(1);
}

TEST(PlatformerCamera, TheRigFollowsTheRobotAndDragsTurnItWithinItsPitchRange) {
  LitRun r;
  r.settle();
  r.place_on("P5");
  r.run(3);
  EXPECT_LT(glm::length(r.cam().transform().position() - r.robot_pos()), 0.3f);
  Input& in = r.engine().input();
  const Vec3 before = r.cam().dele_transform->local_euler_angles();
  in.feed_touch(0, TouchPhase::Began, Vec2(500, 1200));
  r.frames(1);
  in.feed_touch(0, TouchPhase::Moved, Vec2(600, 1200));
  r.frames(1);
  const Vec3 turned = r.cam().dele_transform->local_euler_angles();
  EXPECT_NEAR(delta_angle(before.y, turned.y), 20.0f, 0.01f) << "a drag of 100 pixels turns 20 degrees";
  // Screen y grows upward: dragging down tips the view down.
  in.feed_touch(0, TouchPhase::Moved, Vec2(600, 300));
  r.frames(1);
  EXPECT_NEAR(r.cam().dele_transform->local_euler_angles().x, 65.0f, 0.01f) << "never steeper than 65 degrees";
  in.feed_touch(0, TouchPhase::Moved, Vec2(600, 1900));
  r.frames(1);
  EXPECT_NEAR(r.cam().dele_transform->local_euler_angles().x, 0.0f, 0.01f) << "never above level";
  in.feed_touch(0, TouchPhase::Ended, Vec2(600, 1900));
  r.frames(1);
  r.run(2);
  EXPECT_LT(angle_between(r.cam().transform().rotation(), r.cam().dele_transform->rotation()), 1.0f);
}

TEST(PlatformerCamera, TheCloseViewKeepsTheDistanceAskedMeanwhileForLater) {
  LitRun r;
  r.settle();
  r.cam().Dasha_View(true);
  r.run(6);
  EXPECT_NEAR(r.cam().cam->local_position().z, -3.0f, 0.01f);
  EXPECT_NEAR(r.cam().field_of_view(), 100.0f, 0.01f);
  r.cam().Set_Cam_localpos(-12);
  r.cam().Dasha_View(true);  // a second close-view platform restarts nothing
  r.run(1);
  EXPECT_NEAR(r.cam().cam->local_position().z, -3.0f, 0.01f);
  r.cam().Dasha_View(false);
  r.run(6);
  EXPECT_NEAR(r.cam().cam->local_position().z, -12.0f, 0.01f);
  EXPECT_NEAR(r.cam().field_of_view(), 60.0f, 0.01f);
}

TEST(PlatformerCamera, AShortTapOnTheBackOfTheRobotOnAMenuPlatformFliesToTheMenu) {
  LitRun r;
  r.settle();
  r.place_on("P3");
  r.run(3);
  ASSERT_TRUE(r.cam().can_open_menu);
  EXPECT_TRUE(r.obj("/Canvas/MenuHint").active_self());
  tap_menu(r, 20);  // a third of a second: too long
  r.frames(5);
  EXPECT_FALSE(r.cam().look_menu);
  tap_menu(r);
  EXPECT_TRUE(r.cam().look_menu);
  EXPECT_TRUE(r.obj("/Canvas/Menu").active_self());
  EXPECT_FALSE(r.obj("/Canvas/Controls").active_self());
  EXPECT_FALSE(r.gun().can_shot);
  r.run(3);
  EXPECT_EQ(r.cam().cam->parent(), &r.obj("/Robot/MenuView").transform());
  EXPECT_TRUE(r.hud().now_is_open);
  EXPECT_NEAR(r.cam().field_of_view(), 120.0f, 0.5f);
  r.cam().Close_Menu();
  r.run(3);
  EXPECT_FALSE(r.cam().look_menu);
  EXPECT_EQ(r.cam().cam->parent(), &r.cam().transform());
  EXPECT_NEAR(r.cam().field_of_view(), 60.0f, 0.01f);
  EXPECT_FALSE(r.obj("/Canvas/Menu").active_self());
  EXPECT_TRUE(r.obj("/Canvas/Controls").active_self());
  EXPECT_TRUE(r.gun().can_shot);
}

// A menu platform that is also a light source: the tap reaches the menu
// through the source's trigger.
TEST(PlatformerCamera, TheMenuOpensFromInsideALightSource) {
  LitRun r;
  r.settle();
  r.robot().Power_Increace(-5);
  r.place_on("P22");
  r.run(3);
  ASSERT_EQ(r.robot().health_num, 30) << "the robot stands in the source";
  ASSERT_TRUE(r.cam().can_open_menu);
  tap_menu(r);
  EXPECT_TRUE(r.cam().look_menu);
}

TEST(PlatformerCamera, ClosingTheMenuDuringTheFirstFlightFliesBackToTheSameView) {
  LitRun r;
  r.settle();
  r.place_on("P3");
  r.run(3);
  const float fov = r.cam().field_of_view();
  tap_menu(r);
  ASSERT_TRUE(r.cam().look_menu);
  r.frames(6);  // five physics steps into the flight to the waypoint
  r.cam().Close_Menu();
  float lowest = 1000;
  for (int i = 0; i < 240 && r.cam().look_menu; ++i) {
    r.frames(1);
    lowest = std::min(lowest, r.cam().field_of_view());
  }
  EXPECT_FALSE(r.cam().look_menu);
  EXPECT_NEAR(r.cam().field_of_view(), fov, 0.01f);
  EXPECT_GE(lowest, fov - 0.01f);
}

TEST(PlatformerCamera, NoMenuOpensFromTheAirOrOffAMenuPlatform) {
  LitRun r;
  r.settle();
  tap_menu(r);
  EXPECT_FALSE(r.cam().look_menu) << "not a menu platform";
  r.place_on("P3");
  r.run(2);
  r.robot().Jump_Action(false);
  r.run(0.3f);
  r.robot().Jump_Action(true);
  r.frames(10);
  tap_menu(r);
  EXPECT_FALSE(r.cam().look_menu) << "in the air";
}

}  // namespace
