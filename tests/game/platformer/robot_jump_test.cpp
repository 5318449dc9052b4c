// The robot's charge, release, landings and turns on the real scene "lit0".
#include <gtest/gtest.h>

#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/render_target.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/core/robot_rot.hpp"
#include "tests/game/game_scene_fixture.hpp"
#include "tests/game/platformer/lit_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

Color board_colour(LitRun& r) {
  return r.robot().power_indic_board_rend->material().get_color(game::Robot_Ctrl::kBoardColor);
}
// The fill is the y part of a material vector: 0 is empty and 0.5 is full.
float bar_fill(MeshRenderer* bar) { return bar->material().get_vector(game::Robot_Ctrl::kBarFill).y; }

// The ceiling is 400 plus the stored bonus clamped to 0..200. The first bar covers the base
// charge, so the other two stay at 0 without a bonus and reach 0.5 with the full one.
struct CeilingCase {
  const char* name;
  int stored;
  int ceiling;
  float bar2, bar3;
};

class ChargeCeiling : public ::testing::TestWithParam<CeilingCase> {};

TEST_P(ChargeCeiling, HoldingFillsTheBarsUpToTheCeilingThatTheJumpBonusSets) {
  const CeilingCase& c = GetParam();
  LitRun r([&](PreferenceStore& p) { p.set_int("tiaoyue", c.stored); });
  r.settle();
  EXPECT_EQ(r.robot().now_my_max_touch_time, c.ceiling);
  r.robot().Jump_Action(false);
  ASSERT_TRUE(r.run_until([&] { return r.robot().touch_time >= c.ceiling; }, 60 * 3));
  r.frames(3);  // it stays there (short of the self-release)
  // Equality is wanted here: the charge must stop on the ceiling itself, not overshoot by part of
  // a frame's gain.
  EXPECT_FLOAT_EQ(r.robot().touch_time, static_cast<float>(c.ceiling));
  EXPECT_NEAR(bar_fill(r.robot().p_i_rend1.get()), 0.5f, 1e-4f);
  EXPECT_NEAR(bar_fill(r.robot().p_i_rend2.get()), c.bar2, 1e-4f);
  EXPECT_NEAR(bar_fill(r.robot().p_i_rend3.get()), c.bar3, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Platformer, ChargeCeiling,
                         ::testing::Values(CeilingCase{"NoBonus", 0, 400, 0, 0},
                                           CeilingCase{"FullBonus", 200, 600, 0.5f, 0.5f},
                                           // A damaged store cannot make the ceiling useless or endless.
                                           CeilingCase{"NegativeStoredClampsToNoBonus", -400, 400, 0, 0},
                                           CeilingCase{"HugeStoredClampsToFullBonus", 1000000, 600, 0.5f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformerJump, TheReleaseJumpsAtTheNextPhysicsStepAndCostsOneLight) {
  LitRun r;
  r.settle();
  const int before = r.robot().health_num;
  r.robot().Jump_Action(false);
  r.run(0.3f);
  r.robot().Jump_Action(true);
  // The release only records the jump and clears is_on_platform; the push itself waits for the
  // physics step. These checks therefore come before any frame runs.
  EXPECT_TRUE(r.robot().do_jump);
  EXPECT_FALSE(r.robot().is_on_platform);
  EXPECT_NEAR(r.body().velocity().y, 0.0f, 0.05f) << "nothing happens before the physics step";
  // A frame lasts 1/60 s and a physics step 0.02 s, so one frame may contain no step. Waiting for
  // is_touch_down to clear finds the step that used up the jump.
  r.run_until([&] { return !r.robot().is_touch_down; }, 5);
  r.frames(2);
  EXPECT_GT(r.body().velocity().y, 1.0f);
  EXPECT_GT(r.body().velocity().z, 0.5f) << "along the robot's facing";
  EXPECT_EQ(r.robot().health_num, before - 1);
  EXPECT_EQ(r.robot().touch_time, 0.0f);
  EXPECT_EQ(r.robot().fire_times, 1);
}

TEST(PlatformerJump, AReleaseWithoutPressAndAPressWithNoJumpLeftDoNothing) {
  LitRun r;
  r.settle();
  r.robot().Jump_Action(true);
  EXPECT_FALSE(r.robot().do_jump);
  // Marks the allowed jumps as used while the robot still stands on its platform, so the refusal
  // below comes from the count and not from being in the air.
  r.robot().fire_times = r.robot().can_jump_times;
  r.robot().Jump_Action(false);
  EXPECT_FALSE(r.robot().is_touch_down);
}

TEST(PlatformerJump, ANormalJumpLandsOnTheNextPlatformOnceAndMarksIt) {
  LitRun r;
  r.settle();
  Transform& p1 = r.obj("/Course/P1").transform();
  int landings = 0;
  // Starts true because the robot already stands after settle. Only a change from false to true
  // counts, so the starting platform is not taken for a landing.
  bool was = true;
  r.robot().Jump_Action(false);
  // The jump pushes along forward + 2 up, so a distance of 6 on the level needs a charge of about
  // 369. With the 14 that the push adds, the release comes at a touch_time of about 355.
  ASSERT_TRUE(r.run_until([&] { return r.robot().touch_time + 14 >= charge_for(6, 0); }, 120));
  r.robot().Jump_Action(true);
  // The flight takes about 1.6 seconds. The 4 seconds watched leave time for a bounce to show up
  // as a second landing, and for the pull to the centre to finish.
  for (int i = 0; i < 240; ++i) {
    r.frames(1);
    if (r.robot().is_on_platform && !was) ++landings;
    was = r.robot().is_on_platform;
  }
  EXPECT_EQ(landings, 1);
  EXPECT_EQ(r.robot().now_land_trans.get(), &p1);
  EXPECT_EQ(r.robot().source_platform_pos, p1.position());
  EXPECT_EQ(r.robot().locate_anchor_trans->parent(), &p1) << "the landing marker sits on the new platform";
  const Color c = r.obj("/Course/P1").get_component<MeshRenderer>()->material().get_color(game::Robot_Ctrl::kPlatformColor);
  EXPECT_EQ(c, r.robot().already_hit_platform_clr);
  const Vec3 at = r.robot_pos();
  EXPECT_NEAR(at.z, p1.position().z, 0.1f) << "pulled to the platform's centre";
  EXPECT_NEAR(at.x, p1.position().x, 0.1f);
}

TEST(PlatformerJump, APlatformThatMayNotBeMarkedStillHoldsTheRobotButLeavesTheMarks) {
  LitRun r;
  r.settle();
  r.place_on("P1");
  r.platform("P2").cannot_mark_source_platform = true;
  // Kept by value, so the later comparison would notice if the landing on P2 moved the mark.
  const Vec3 mark = r.robot().source_platform_pos;
  Transform& p2 = r.obj("/Course/P2").transform();
  // place_on can't be used here: it waits until now_land_trans is the platform, and an unmarkable
  // one never becomes that. The drop is also off centre by 0.6 and 0.4, which gives the pull
  // something to do.
  r.body().move_position(p2.position() + Vec3(0.6f, 1.4f, 0.4f));
  // Moving the body is not a jump and leaves the flag set, so without this line the wait below
  // could end before the robot has landed.
  r.robot().is_on_platform = false;
  ASSERT_TRUE(r.run_until([&] { return r.robot().is_on_platform; }, 200));
  r.frames(60);
  EXPECT_EQ(r.robot().source_platform_pos, mark);
  EXPECT_EQ(r.robot().now_land_trans.get(), &r.obj("/Course/P1").transform());
  EXPECT_EQ(r.robot().locate_anchor_trans->parent(), &r.obj("/Course/P1").transform());
  EXPECT_NEAR(r.robot_pos().x, p2.position().x, 0.1f) << "still pulled to the centre";
}

// A press and release before the next physics step gives the weakest push,
// too weak to leave the contact; the robot must not be left without a jump.
struct TapCase {
  const char* name;
  // The push is a force, so its speed falls as the mass grows. A tap's charge of 14 gives about
  // 0.73 upward at mass 1 and 0.15 at mass 5.
  float mass;
};
class QuickTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(QuickTap, GivesTheJumpBackAndTheNextFullChargeLeavesThePlatform) {
  LitRun r;
  r.settle();
  r.body().mass = GetParam().mass;
  // Flags the changed mass as a pending setting of the body; the ten frames let it take effect
  // before the tap.
  r.body().pending().settings = true;
  r.frames(10);
  r.robot().Jump_Action(false);
  r.robot().Jump_Action(true);
  // The release has just cleared is_on_platform, so this can't pass at once. The robot must be
  // counted as standing again, with its jump returned, within 12 frames or 0.2 seconds.
  ASSERT_TRUE(r.run_until([&] { return r.robot().fire_times == 0 && r.robot().is_on_platform; }, 12));
  r.robot().Jump_Action(false);
  EXPECT_TRUE(r.robot().is_touch_down) << "the next press charges";
  ASSERT_TRUE(r.run_until([&] { return r.robot().touch_time >= 400; }, 60));
  r.robot().Jump_Action(true);
  r.frames(20);
  // Even at mass 5 a full charge starts at about 4.3 upward, which gives a rise of up to about 0.9
  // in these 20 frames.
  EXPECT_GT(r.robot_pos().y, 1.3f) << "a full charge leaves the platform";
}

INSTANTIATE_TEST_SUITE_P(Platformer, QuickTap, ::testing::Values(TapCase{"Mass1", 1}, TapCase{"Mass5", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformerJump, TheDoubleJumpWorksOnlyOnItsPlatformsOnceUnlocked) {
  LitRun r([](PreferenceStore& p) { p.set_int("has_active_jump_twice", 1); });
  r.settle();
  EXPECT_TRUE(r.robot().can_jump_twice);
  EXPECT_TRUE(r.platform("P16").stand_on_first_time_show_info_str.empty()) << "the platform no longer announces it";
  r.place_on("P15");
  // The allowance is set by the platform landed on: with the ability unlocked, P15 still gives one
  // jump and P16 gives two.
  EXPECT_EQ(r.robot().can_jump_times, 1);
  r.place_on("P16");
  EXPECT_EQ(r.robot().can_jump_times, 2);
  r.robot().Jump_Action(false);
  r.run(0.3f);
  r.robot().Jump_Action(true);
  r.run(0.3f);
  // The second press must come in mid-air. Had the robot landed again, the press would count as an
  // ordinary first jump and prove nothing.
  ASSERT_FALSE(r.robot().is_on_platform);
  r.robot().Jump_Action(false);
  EXPECT_TRUE(r.robot().is_touch_down) << "a second press in the air charges";
  r.run(0.2f);
  r.robot().Jump_Action(true);
  r.run(0.1f);
  EXPECT_EQ(r.robot().fire_times, 2);
  // fire_times has reached can_jump_times, 2 of 2, so the press is refused although the robot is
  // still in the air.
  r.robot().Jump_Action(false);
  EXPECT_FALSE(r.robot().is_touch_down) << "no third jump";
}

TEST(PlatformerJump, HoldingAtTheCeilingTurnsTheBoardRedAndJumpsByItselfWeakly) {
  LitRun r;
  r.settle();
  const int before = r.robot().health_num;
  r.robot().Jump_Action(false);
  ASSERT_TRUE(r.run_until([&] { return r.robot().touch_time >= 400; }, 60));
  r.run(0.3f);
  const Color c = board_colour(r);
  EXPECT_GT(c.r, 0.4f);
  EXPECT_LT(c.b, r.robot().power_indic_board_rend_clr_rem.b) << "blended toward red";
  // No release is sent in this test; is_touch_down clears because the robot lets go by itself
  // after being held at the ceiling.
  ASSERT_TRUE(r.run_until([&] { return !r.robot().is_touch_down; }, 40));
  EXPECT_EQ(r.robot().health_num, before - 1);
  r.frames(2);
  // A charge of 114 gives about 2.4 upward at mass 2.5, less a little gravity over the two frames.
  // A full charge would give about 8.6, so the limit of 3 separates the two.
  EXPECT_LT(r.body().velocity().y, 3.0f) << "a charge of 114, not of 400";
  EXPECT_GT(r.body().velocity().y, 1.0f);
}

TEST(PlatformerJump, ACancelledChargeEndsItsIndicatorAndTheNextTapStartsFromNothing) {
  LitRun r;
  r.settle();
  r.robot().Jump_Action(false);
  r.run(0.3f);
  // What a gadget does when it takes the robot over.
  r.robot().touch_time = 0;
  // Clearing the fields by hand sends no release, so no jump follows. The indicator has to notice
  // by itself that the charge is gone.
  r.robot().do_jump = false;
  r.robot().is_touch_down = false;
  const Color before = board_colour(r);
  // Two seconds is longer than a full charge takes, so an indicator still running would have
  // changed the bars and the board by now.
  r.run(2.0f);
  EXPECT_EQ(r.robot().touch_time, 0.0f);
  EXPECT_EQ(r.robot().power_indicators_running(), 0);
  EXPECT_EQ(board_colour(r), before);
  EXPECT_EQ(bar_fill(r.robot().p_i_rend1.get()), 0.0f);
  r.robot().Jump_Action(false);
  r.robot().Jump_Action(true);
  r.frames(2);
  // A charge of 14 gives about 0.3 upward, while the limit of 0.5 matches a charge of about 24.
  // Anything much left over from the cancelled hold would break it.
  EXPECT_LT(r.body().velocity().y, 0.5f) << "a tap's charge of 14";
}

TEST(PlatformerTurn, QuarterTurnsCountRoundAndTurnTheRobot) {
  LitRun r;
  r.settle();
  r.robot().Turn_Around(false);
  // The count runs through 0..3, so a turn the other way from 0 wraps to 3 instead of going to -1.
  EXPECT_EQ(r.robot().robot_rot_degree_num, 3);
  // The count changes at once but the body turns over several frames, so the facing is checked
  // only after a wait.
  r.frames(20);
  EXPECT_NEAR(angle_between(r.robot().transform().forward(), Vec3(-1, 0, 0)), 0.0f, 0.5f);
  // Four turns go 3, 0, 1, 2, 3 and end where they began. The fifth, below, wraps from 3 to 0 and
  // faces the robot along +z again.
  for (int i = 0; i < 4; ++i) {
    r.robot().Turn_Around(true);
    r.frames(20);
  }
  EXPECT_EQ(r.robot().robot_rot_degree_num, 3);
  r.robot().Turn_Around(true);
  EXPECT_EQ(r.robot().robot_rot_degree_num, 0);
  r.frames(20);
  EXPECT_NEAR(angle_between(r.robot().transform().forward(), Vec3(0, 0, 1)), 0.0f, 0.5f);
  // Leaving a platform records the facing the gadgets turn the robot back to.
  r.robot().Turn_Around(true);
  r.frames(20);
  r.robot().Jump_Action(false);
  r.run(0.3f);
  r.robot().Jump_Action(true);
  r.run(0.5f);
  EXPECT_EQ(r.robot().robot_onplatform_rot_degree_num, 1);
}

}  // namespace

// The keyboard plays as the on-screen controls do; a key struck and let go
// between two frames (a quick tap on a slow frame) is not lost.
TEST(PlatformerKeys, SpaceChargesAndJumpsAndQuickTapsOfDAndATurn) {
  LitRun r([](PreferenceStore& p) { p.set_int("has_active_ctrl_btns", 1); });
  r.settle();
  Input& in = r.engine().input();
  in.feed_key("D", true);
  // Press and release both arrive before a frame runs, so reading only whether the key is down at
  // the frame would miss the tap.
  in.feed_key("D", false);
  r.frames(1);
  EXPECT_EQ(r.robot().robot_rot_degree_num, 1);
  // Lets the first turn finish before the opposite key is struck.
  r.frames(25);
  in.feed_key("A", true);
  in.feed_key("A", false);
  r.frames(1);
  EXPECT_EQ(r.robot().robot_rot_degree_num, 0);
  r.frames(25);
  EXPECT_NEAR(angle_between(r.robot().transform().forward(), Vec3(0, 0, 1)), 0.0f, 0.5f);

  const int light = r.robot().health_num;
  in.feed_key("Space", true);
  // Space stays down through this wait because no release has been fed; the charge grows from the
  // held key alone.
  ASSERT_TRUE(r.run_until([&] { return r.robot().touch_time + 14 >= charge_for(6, 0); }, 200));
  EXPECT_TRUE(r.robot().is_touch_down);
  in.feed_key("Space", false);
  // Six frames cover several physics steps, so the jump has begun before the wait for a landing
  // starts.
  r.frames(6);
  ASSERT_TRUE(r.run_until([&] { return r.robot().is_on_platform; }, 400));
  EXPECT_EQ(r.robot().now_land_trans.get(), &r.obj("/Course/P1").transform());
  EXPECT_EQ(r.robot().health_num, light - 1);
}

// The charge is for the player's eyes: drawn as the camera sees it, the first
// bar goes from dark to lit as the robot charges.
TEST(PlatformerJump, TheChargeShowsOnTheBarsAsTheCameraSeesThem) {
  // Builds its own engine instead of using LitRun, because the test needs a picture size and a
  // drawing module. The seed 3 is LitRun's default too.
  auto e = make_game_engine(3, 540, 960);
  std::string error;
  RenderModule* render = add_headless_drawing(*e, &error);
  ASSERT_NE(render, nullptr) << error;
  load_game_scene(*e, "lit0");
  Scene& s = *e->scene();
  auto* robot = s.find_instance<game::Robot_Ctrl>();
  // The same condition as LitRun's settle, with a limit of 900 frames. Without it the idle sample
  // could be taken during the opening light-up.
  for (int i = 0; i < 900 && !(robot->is_on_platform && s.find("/Canvas/Controls")->active_self()); ++i) e->frame();
  Camera& cam = *s.find_instance<game::Lit_Cam_Ctrl>()->cam->object().get_component<Camera>();
  auto bar = [&] {
    // The lower part of the first bar, which fills from the bottom.
    const Transform& b = s.find("/Robot/Model/Bars/Bar1")->transform();
    // Projected anew at each call, so the sampled pixel follows the robot and the camera. The
    // offset runs along the bar's own up, which keeps the point in its lower part even if the bar
    // is tilted.
    const Vec3 p = cam.world_to_screen_point(b.position() - b.up() * 0.1f);
    // The draw has to be requested before the frame that produces it, and the pixel read after.
    // Each sample therefore also moves the game on by one frame.
    e->request_draw();
    e->frame();
    return render->offscreen()->read_pixels(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1)[0];
  };
  const Color32 idle = bar();
  robot->Jump_Action(false);
  // Forty frames, about 0.67 seconds, are enough to reach 400, and the bar is sampled on the next
  // frame, before the robot lets go by itself.
  for (int i = 0; i < 40; ++i) e->frame();
  ASSERT_GE(robot->touch_time, 400.0f);
  const Color32 charged = bar();
  EXPECT_GT(charged.g, idle.g + 100) << "idle " << int(idle.g) << ", charged " << int(charged.g);
  EXPECT_GT(charged.b, idle.b + 100);
}
