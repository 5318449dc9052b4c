// The gadget boards of "lit0": the switching button boards and the shooter
// they drive, the timed board, the moving board and the drop zone.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/gadgets/button_board.hpp"
#include "game/platformer/gadgets/drop_manager.hpp"
#include "game/platformer/gadgets/move_board.hpp"
#include "game/platformer/gadgets/shot_watermelon.hpp"
#include "game/platformer/gadgets/shoter.hpp"
#include "game/platformer/gadgets/time_board.hpp"
#include "tests/game/platformer/bosses/boss_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// Puts the robot where a gadget of the real scene will notice it, advances the scene in frames and
// reads the gadget's public state in between. Waits that depend on physics go through step_until
// with a frame limit, so a gadget that does not react fails the test instead of hanging it. Where
// the contact itself is the subject, the collision callbacks are called by hand with the robot as
// the other body. A test builds its own BossRun, so board positions and shot counts do not carry
// over to the next.
bool solid(Object& o) {
  // One enabled collider is enough, so false means that all of them are off; an object without
  // colliders also gives false.
  for (Collider* c : o.get_components<Collider>())
    if (c->enabled()) return true;
  return false;
}

// A hidden label reads as empty, so text left over from an earlier message does not count as
// shown.
std::string message(BossRun& r) {
  Object& m = r.obj("/Canvas/Message");
  return m.active_self() ? m.get_component<UILabel>()->text : "";
}

// The component is dereferenced unchecked, so i must name a board that exists and carries it.
game::Button_Board& board(BossRun& r, int i) {
  return *r.obj("/Gadgets/G_Btn" + std::to_string(i)).get_component<game::Button_Board>();
}

TEST(PlatformerButtonBoard, ARideExchangesTheBoardsAndTheRobotStaysOnTheBoardThatCarriedIt) {
  BossRun r;
  auto& b0 = board(r, 0);
  auto& b1 = board(r, 1);
  // Copies taken before the ride, since both boards move: afterwards board 0 has to be at P and
  // board 1 at X.
  const Vec3 X = b0.transform().position(), P = b1.transform().position();
  r.set_down("/Gadgets/G_Btn0", 1);
  EXPECT_TRUE(b0.is_ok);
  // The start has to be awaited first: riding() is also false before the ride, so the wait for its
  // end below would otherwise pass at once.
  ASSERT_TRUE(r.step_until([&] { return b0.riding(); }, 120)) << "pressed once the robot stands on it";
  EXPECT_FALSE(r.obj("/Canvas/Controls").active_self());
  EXPECT_FALSE(r.one<game::Lit_Cam_Ctrl>().enabled());
  ASSERT_TRUE(r.step_until([&] { return !b0.riding(); }, 120));
  EXPECT_LT(glm::length(b0.transform().position() - P), 0.01f);
  EXPECT_LT(glm::length(b1.transform().position() - X), 0.01f);
  // Compared exactly, while the transforms above get 0.01 of tolerance: pos0 has to take over the
  // partner's starting position itself, not the place where the motion happened to stop.
  EXPECT_EQ(b0.pos0, P);
  EXPECT_EQ(b1.pos0, X);
  EXPECT_TRUE(b1.do_switch_pos) << "the partner carries the next ride";
  EXPECT_FALSE(b1.is_switched_board_pos);
  auto& robot = r.robot();
  EXPECT_EQ(robot.now_land_trans.get(), &b0.transform());
  // The robot landed when the board was at X. Its stored platform position has to follow to P, or
  // it would disagree with the board it still stands on.
  EXPECT_LT(glm::length(robot.source_platform_pos - P), 1e-3f);
  EXPECT_TRUE(robot.is_on_platform);
  EXPECT_TRUE(robot.enabled());
  EXPECT_TRUE(r.one<game::Lit_Cam_Ctrl>().enabled());
  EXPECT_TRUE(r.obj("/Canvas/Controls").active_self());
  // A parent left on the rig would go on moving the camera along with that object after the ride.
  EXPECT_EQ(r.obj("/CamRig").transform().parent(), nullptr);
  // Only x and z are compared, because the robot stands above the board's own origin.
  EXPECT_LT(std::hypot(robot.transform().position().x - P.x, robot.transform().position().z - P.z), 0.6f);

  // A short hop that comes down on the same board: the standing spring holds
  // it at its new place.
  r.hold_until(60);
  // Six frames to get off the board; without them the next wait could end on the contact from
  // before the hop.
  r.cmd("step 6");
  ASSERT_TRUE(r.step_until([&] { return robot.is_on_platform; }, 200));
  // The largest distance over 120 frames, two seconds, so a swing that later dies out is still
  // caught.
  float worst = 0;
  for (int k = 0; k < 120; ++k, r.cmd("step")) worst = std::max(worst, glm::length(b0.transform().position() - P));
  EXPECT_LT(worst, 0.05f);
}

TEST(PlatformerShooter, LandingsOnThePairFireInTurnAndTheWatermelonBouncesOnTheSpring) {
  BossRun r;
  auto& gun = r.one<game::Shoter>();
  ASSERT_NE(r.obj("/Gadgets/Spring0").get_component<MeshRenderer>(), nullptr) << "the spring the melon lands on";
  r.set_down("/Gadgets/G_Btn0", 1);
  EXPECT_EQ(gun.shots_fired(), 1) << "board 0 pressed: one shot";
  EXPECT_TRUE(gun.is_b1);
  // The melon lands on a spring, is thrown up and squashes it, again and again.
  auto melons = r.scene().find_instances<game::Shot_Watermelon>();
  ASSERT_EQ(melons.size(), 1u);
  // The melon can be removed while frames run. The Ref then turns false, which the wait below uses
  // to stop early.
  Ref<game::Shot_Watermelon> melon = melons[0];
  float squash = 0, rise = 0;
  Ref<MeshRenderer> pressed;
  // The condition doubles as a sampler: peaks of squash and upward speed may last a single frame,
  // so they are gathered on the way. The result is ignored because the checks after it tell a
  // vanished melon from one that bounced too rarely.
  r.step_until([&] {
    if (!melon) return true;
    if (MeshRenderer* m = melon->mesh_render.get()) {
      pressed = m;
      squash = std::max(squash, m->blend_shape_weight(0));
    }
    rise = std::max(rise, melon->object().get_component<Rigidbody>()->velocity().y);
    return melon->bounces() >= 2;
  }, 400);
  ASSERT_TRUE(melon) << "still flying";
  EXPECT_GE(melon->bounces(), 2);
  ASSERT_TRUE(pressed);
  EXPECT_EQ(pressed->object().tag(), "button");
  EXPECT_EQ(squash, 100);
  EXPECT_NEAR(rise, 15, 0.5f);
  // Both conditions are needed: not riding alone would also be true before the ride. Once it is
  // over the count is still 1, so neither the ride nor standing on board 0 fires again.
  ASSERT_TRUE(r.step_until([&] { return !board(r, 0).riding() && board(r, 0).is_switched_board_pos; }, 200));
  EXPECT_EQ(gun.shots_fired(), 1) << "waits for board 1";
  EXPECT_TRUE(r.step_until([&] { return r.scene().find_instances<game::Shot_Watermelon>().empty(); }, 7 * 60))
      << "a fired melon has a life";
  // The robot, carried onto board 0 at board 1's old place, now lands on board 1 (back at board 0's).
  r.turn("TurnLeft");
  r.turn("TurnLeft");
  const Vec3 from = r.robot().transform().position(), to = board(r, 1).transform().position();
  // The charge comes from the horizontal distance and the height difference, both read after the
  // ride and the turns; the places from before the exchange would send the robot the wrong way.
  r.hold_until(charge_for(std::hypot(to.x - from.x, to.z - from.z), to.y + 0.85f - from.y));
  ASSERT_TRUE(r.step_until([&] { return r.robot().now_land_trans.get() == &board(r, 1).transform(); }, 300));
  EXPECT_EQ(gun.shots_fired(), 2);
  // The flag went up with board 0's shot and comes down with board 1's, which leaves the shooter
  // waiting for board 0 again.
  EXPECT_FALSE(gun.is_b1);
}

TEST(PlatformerShooter, TheAimSwingsBetween315And355OnlyWhenItsFireTypeIsOne) {
  for (int type : {1, 0, 2}) {
    BossRun r;
    auto& gun = r.one<game::Shoter>();
    gun.fire_type = type;
    const Quat start = gun.transform().rotation();
    // Started outside the expected range on the opposite sides, so the first sample replaces both.
    float lo = 360, hi = 0;
    for (int k = 0; k < 400; ++k, r.cmd("step")) {
      // Brings an angle reported as negative into 0 to 360: -45 + 360 = 315 stays 315, while 315 +
      // 360 = 675 wraps back to 315.
      float x = std::fmod(gun.transform().local_euler_angles().x + 360.0f, 360.0f);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    if (type == 1) {
      EXPECT_NEAR(lo, 315, 0.5f);
      EXPECT_NEAR(hi, 355, 0.5f);
    } else {
      // The whole rotation is compared, so a turn about another axis would show as well.
      EXPECT_LT(angle_between(start, gun.transform().rotation()), 0.01f) << "fire type " << type;
    }
  }
}

// With both flags up there is no waiting for the other board. At 60 frames a second and a life of
// 3 s, 3 * 60 = 180 melons are in flight, and one more may be counted before the oldest goes,
// hence 181. The 3600 frames are a minute, with 100 frames of slack for the shot count.
TEST(PlatformerShooter, BothFlagsSetFireEveryFrameYetTheShotsStayBounded) {
  BossRun r;
  auto& gun = r.one<game::Shoter>();
  gun.shot_life = 3;  // as a bullet lives
  board(r, 0).is_ok = true;
  board(r, 1).is_ok = true;
  int most = 0;
  for (int k = 0; k < 3600; ++k) {
    r.engine().frame();
    if (k % 30 == 0) most = std::max(most, static_cast<int>(r.scene().find_instances<game::Shot_Watermelon>().size()));
  }
  EXPECT_GE(gun.shots_fired(), 3500);
  EXPECT_LE(most, 181);
}

TEST(PlatformerTimeBoard, TheCountdownRunsDownDropsTheRobotAndTheBoardComesBackFull) {
  BossRun r;
  auto& tb = r.one<game::Time_Board>();
  Object& o = tb.object();
  r.set_down("/Gadgets/G_Timed", 1);
  // Collects the texts on the way, because a given countdown value is on screen for only a few
  // frames.
  std::set<std::string> shown;
  bool time_up = false;
  for (int k = 0; k < 300 && !time_up; ++k, r.cmd("step")) {
    const std::string m = message(r);
    shown.insert(m);
    time_up = m == "超时啦";
  }
  ASSERT_TRUE(time_up);
  for (const char* t : {"2.0S", "1.5S", "1.0S", "0.1S", "0.0S"}) EXPECT_TRUE(shown.count(t)) << t;
  EXPECT_EQ(tb.int_tim, 0);
  EXPECT_FALSE(solid(o));
  EXPECT_FALSE(r.robot().is_on_platform);
  auto& glow = *r.obj("/Gadgets/G_FallGlow").get_component<MeshRenderer>();
  ASSERT_TRUE(r.step_until([&] { return glow.enabled(); }, 120)) << "the glow under the board shows the fall";
  EXPECT_TRUE(r.robot().enabled()) << "that zone only shows itself";
  // Part of the 2 s has already passed while waiting for the glow, so 1.5 s more reaches the
  // moment the colliders return.
  r.run(1.5f);
  EXPECT_TRUE(solid(o)) << "solid again 2 s after the time is up";
  EXPECT_FLOAT_EQ(tb.tim, 3);
  // The drop zone below the course brings the robot back above the board.
  auto& drop = *r.obj("/Course/DropZone").get_component<game::Drop_Manager>();
  // The start of the return is awaited before its end, since returning() is false on both sides of
  // it.
  ASSERT_TRUE(r.step_until([&] { return drop.returning(); }, 300));
  ASSERT_TRUE(r.step_until([&] { return !drop.returning(); }, 200));
  const Vec3 at = r.robot().transform().position();
  EXPECT_NEAR(at.x, o.transform().position().x, 0.01f);
  EXPECT_NEAR(at.y, o.transform().position().y + 4, 0.01f);
  EXPECT_EQ(r.robot().robot_rot_degree_num, 1) << "facing as it faced on the board";
  EXPECT_EQ(r.robot().fire_times, 2) << "no jump until it lands";
  ASSERT_TRUE(r.step_until([&] { return r.robot().is_on_platform; }, 200));
}

// The two rows lie on either side of the half second: 0.3 s away keeps the countdown, 1 s away
// refills it.
struct LeaveCase {
  const char* name;
  float away;      // seconds off the board
  bool refilled;
};
class TimeBoardLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(TimeBoardLeave, ComingBackWithinHalfASecondKeepsTheTimeLeft) {
  const LeaveCase& c = GetParam();
  BossRun r;
  auto& tb = r.one<game::Time_Board>();
  r.set_down("/Gadgets/G_Timed", 1);
  r.run(1);
  // Read rather than assumed to be 2, because set_down may already have used up some of the time.
  const float left = tb.tim;
  Collision touch;
  touch.other = &r.robot().object();
  // The robot does not move; the board only learns through the two callbacks that it left and came
  // back.
  tb.on_collision_exit(touch);
  r.run(c.away);
  tb.on_collision_enter(touch);
  r.cmd("step");
  // One frame after the return a refilled board shows 3 - 1/60, about 2.98. A kept countdown also
  // runs while the robot is away: with 2.0 left and 0.3 s away it shows 2.0 - 0.3 - 1/60, about
  // 1.68.
  if (c.refilled) EXPECT_NEAR(tb.tim, 3 - 1.0f / 60, 0.02f);
  else EXPECT_NEAR(tb.tim, left - c.away - 1.0f / 60, 0.05f);
  EXPECT_TRUE(tb.counting());
}

INSTANTIATE_TEST_SUITE_P(PlatformerTimeBoard, TimeBoardLeave,
                         ::testing::Values(LeaveCase{"BackIn0_3s", 0.3f, false}, LeaveCase{"AwayFor1s", 1.0f, true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

// The travel time is the inverse of the speed factor, 1 / 2 = 0.5 s for the first row, whatever
// the distance between the ends.
struct MoveCase {
  const char* name;
  float speed_fac;
  bool cannot_move;
  float one_way;  // seconds from one end to the other; 0: never moves
};
class MoveBoard : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveBoard, TravelsBetweenItsEndsAtItsSpeed) {
  const MoveCase& c = GetParam();
  BossRun r;
  auto& mb = r.one<game::Move_Board>();
  mb.speed_fac = c.speed_fac;
  mb.cannot_move = c.cannot_move;
  mb.set_enabled(false);
  mb.set_enabled(true);  // restarts from the first end
  const Vec3 a = mb.pos0_trans->position(), b = mb.pos1_trans->position();
  EXPECT_FALSE(mb.pos0_trans->object().get_component<MeshRenderer>()->enabled());
  if (c.one_way == 0) {
    const Vec3 at = mb.transform().position();
    // Three seconds, not two: at speed 1 a moving board would be back at its start after 2 s and
    // look still, but at the far end after 3 s.
    r.run(3);
    EXPECT_LT(glm::length(mb.transform().position() - at), 1e-4f);
    return;
  }
  // The board may be a frame short of the end or already turned. For ends 6 units apart at speed 2
  // a frame covers 6 * 2 / 60 = 0.2, so 0.21 is allowed.
  const float frame_travel = glm::length(b - a) * c.speed_fac / 60 + 0.01f;
  r.run(c.one_way);
  EXPECT_LT(glm::length(mb.transform().position() - b), frame_travel);
  r.run(c.one_way);
  EXPECT_LT(glm::length(mb.transform().position() - a), frame_travel);
}

INSTANTIATE_TEST_SUITE_P(PlatformerMoveBoard, MoveBoard,
                         ::testing::Values(MoveCase{"Speed2", 2, false, 0.5f}, MoveCase{"Speed1", 1, false, 1},
                                           MoveCase{"CannotMove", 1, true, 0}),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

TEST(PlatformerMoveBoard, HoldsStillUnderTheRobotAndMovesOnSoonAfterItLeaves) {
  BossRun r;
  auto& mb = r.one<game::Move_Board>();
  r.set_down("/Gadgets/G_Mover", 1);
  // Taken after the landing, so the board may be held anywhere along its way, not just at an end.
  const Vec3 held = mb.transform().position();
  r.run(3);
  EXPECT_LT(glm::length(mb.transform().position() - held), 0.05f);
  // Off it again (as far as the board knows): on within about a second.
  const Vec3 away = r.obj("/Gadgets/G_Goal").transform().position() + Vec3(0, 1.2f, 0);
  r.robot().rig->move_position(away);
  ASSERT_TRUE(r.step_until([&] { return glm::length(mb.transform().position() - held) > 0.1f; }, 150));
}

}  // namespace

namespace {

TEST(PlatformerButtonBoard, ARobotThatIsTooFarOrTooLowOrLeavesNeverPressesIt) {
  BossRun r;
  auto& b0 = board(r, 0);
  Collision touch;
  touch.other = &r.robot().object();
  // Touching from below and off to the side: the check waits and presses nothing.
  b0.on_collision_enter(touch);
  // is_ok only records the touch; the press still depends on the check that now runs.
  EXPECT_TRUE(b0.is_ok);
  EXPECT_TRUE(b0.cor.running());
  r.run(1);
  EXPECT_FALSE(b0.is_switched_board_pos);
  EXPECT_FALSE(b0.riding());
  // Ends the first check, so the second half starts a new one from the new position.
  b0.on_collision_exit(touch);
  EXPECT_FALSE(b0.cor.running()) << "leaving cancels the check";
  // The distance is the root of 1.5² + 0.5², about 1.58, so it is near enough and only the height
  // can keep the board from being pressed.
  r.robot().rig->move_position(b0.transform().position() + Vec3(0, -1.5f, 0.5f));
  b0.on_collision_enter(touch);
  r.cmd("step 20");
  EXPECT_FALSE(b0.is_switched_board_pos) << "within 2 units but lower than the board";
  EXPECT_FALSE(b0.riding());
}

}  // namespace

namespace {

// Walks the robot off the side of the platform it stands on and lets it fall.
void fall_off(BossRun& r) {
  auto& robot = r.robot();
  const Vec3 at = robot.transform().position();
  robot.rig->move_position(at + Vec3(4, 0, 0));
  // Cleared by hand, because the robot is moved aside and does not jump off.
  robot.is_on_platform = false;
}

TEST(PlatformerDropZone, TwoDropsInARowComeBackOneUnitHigherTheSecondTime) {
  BossRun r;
  auto& drop = *r.obj("/Course/DropZone").get_component<game::Drop_Manager>();
  auto& robot = r.robot();
  r.set_down("/Course/P1");
  const Vec3 p1 = r.pos("/Course/P1");
  const int light = robot.health_num;
  fall_off(r);
  // The fall takes an unknown number of frames, so the catch is awaited before the controls are
  // checked.
  ASSERT_TRUE(r.step_until([&] { return drop.returning(); }, 400));
  EXPECT_FALSE(r.obj("/Canvas/Controls").active_self());
  ASSERT_TRUE(r.step_until([&] { return !drop.returning(); }, 200));
  EXPECT_NEAR(robot.transform().position().y, p1.y + 4, 0.01f);
  EXPECT_EQ(robot.health_num, light - 2) << "two light for the return";
  EXPECT_TRUE(r.obj("/Canvas/Controls").active_self());
  // Caught again before it lands: the mark was raised one unit.
  fall_off(r);
  ASSERT_TRUE(r.step_until([&] { return drop.returning(); }, 400));
  ASSERT_TRUE(r.step_until([&] { return !drop.returning(); }, 200));
  // 4 + 1 = 5 above the platform: without a landing in between, the raised mark is still in force.
  EXPECT_NEAR(robot.transform().position().y, p1.y + 5, 0.01f);
}

TEST(PlatformerDropZone, ARobotOutOfLightIsOnlyStoppedNotBroughtBack) {
  BossRun r;
  auto& drop = *r.obj("/Course/DropZone").get_component<game::Drop_Manager>();
  auto& robot = r.robot();
  r.set_down("/Course/P1");
  // Below zero means out of light; a count of 0 would not do.
  robot.health_num = -1;
  fall_off(r);
  // Waits for the robot to be switched off, since no return starts here that could be awaited.
  ASSERT_TRUE(r.step_until([&] { return !robot.enabled(); }, 400));
  EXPECT_FALSE(drop.returning());
  EXPECT_FALSE(r.obj("/Canvas/Controls").active_self());
}

}  // namespace
