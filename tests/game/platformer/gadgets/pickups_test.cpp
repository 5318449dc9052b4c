// Bullets that grow platforms, homing bonus boxes, pulsing objects and the
// birds' shots on the real "lit0".
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/bosses/birdd_anim_ctrl.hpp"
#include "game/platformer/core/platform_value_fix.hpp"
#include "game/platformer/gadgets/bonus_box.hpp"
#include "game/platformer/gadgets/bullet_ctrl.hpp"
#include "game/platformer/gadgets/pop_action.hpp"
#include "tests/game/platformer/bosses/boss_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// Spawns bullets and bonus boxes into the real scene, and watches the pulsing crystal and the
// shooting birds that are already there. Spawned objects may remove themselves while frames run,
// so their end is seen through a Ref that turns false, and the raw pointers are used only while
// the object still lives. In the bullet table a zero scale means that the target must keep its
// size. The pulse and the birds are sampled over many frames and judged by their extremes.
struct BulletCase {
  const char* name;
  const char* target;  // what the bullet flies into; "" for nothing
  int grown_steps;     // Add_Size steps already taken by the target
  float scale_after;   // the target's x scale afterwards (0: unchanged)
  int light_cost;
};
class BulletHits : public ::testing::TestWithParam<BulletCase> {};

TEST_P(BulletHits, APlatformGrowsOneStepForOneLightAndAnythingElseJustEndsTheBullet) {
  const BulletCase& c = GetParam();
  BossRun r;
  auto& robot = r.robot();
  const int light = robot.health_num;
  Object* target = c.target[0] ? &r.obj(c.target) : nullptr;
  game::Platform_Value_Fix* p = target ? target->get_component<game::Platform_Value_Fix>() : nullptr;
  // p is null for a target that is no platform, so a row with steps above 0 has to name one.
  for (int i = 0; i < c.grown_steps; ++i) p->Add_Size();
  const float before = target ? target->transform().local_scale().x : 0;
  // Fired from 3 units in front of the target, straight at it (or up into nothing).
  const Vec3 aim = target ? target->transform().position() : robot.transform().position() + Vec3(0, 40, 0);
  const Vec3 from = target ? aim + Vec3(0, 3, 0) : robot.transform().position() + Vec3(0, 3, 0);
  Object* b = r.scene().spawn(*r.scene().find("@Bullet"), from, identity_quat());
  // At 30 units a second the 3 units to the target take 0.1 s, about 6 frames. The bullet is
  // therefore still there for the colour check after one step, and 60 frames are ample for the
  // hit.
  b->get_component<Rigidbody>()->set_velocity(glm::normalize(aim - from) * 30.0f);
  Ref<Object> bullet = b;
  auto* mat_colour = b->get_component<MeshRenderer>();
  r.cmd("step");
  // The value of a colour is its largest channel, so this holds whatever the hue.
  EXPECT_GE(std::max({mat_colour->material().emission().r, mat_colour->material().emission().g, mat_colour->material().emission().b}), 2.9f)
      << "a glowing colour of value 3";
  if (target) {
    ASSERT_TRUE(r.step_until([&] { return !bullet; }, 60)) << "removed at the hit";
  } else {
    // With the one step above this makes about 2.92 s, just under the life of 3 s; the next 0.2 s
    // go past it.
    r.run(2.9f);
    EXPECT_TRUE(bullet) << "lives 3 s";
    r.run(0.2f);
    EXPECT_FALSE(bullet);
  }
  r.cmd("step 2");
  EXPECT_EQ(robot.health_num, light - c.light_cost);
  if (target) {
    if (c.scale_after > 0) EXPECT_NEAR(target->transform().local_scale().x, c.scale_after, 0.01f);
    else EXPECT_NEAR(target->transform().local_scale().x, before, 1e-4f);
  }
}

// One step covers a fifth of the way from 1.4 to 3.2: 1.4 + 1.8 * 0.2 = 1.76. Five steps reach
// 3.2, so the second row starts full grown and the hit changes only the light.
INSTANTIATE_TEST_SUITE_P(
    PlatformerBullet, BulletHits,
    ::testing::Values(BulletCase{"GrowsASmallPlatform", "/Course/P20", 0, 1.4f + (3.2f - 1.4f) * 0.2f, 1},
                      BulletCase{"FullGrownStillCostsALight", "/Course/P20", 5, 3.2f, 1},
                      BulletCase{"TheSealIsNoPlatform", "/Course/Boss0_Area/Grid", 0, 0, 0},
                      BulletCase{"NothingHitEndsAfterThreeSeconds", "", 0, 0, 0}),
    [](const ::testing::TestParamInfo<BulletCase>& i) { return std::string(i.param.name); });

struct BonusCase {
  const char* name;
  bool can_hit;
};
class BonusBoxes : public ::testing::TestWithParam<BonusCase> {};

TEST_P(BonusBoxes, FlungBackThenHomingInAndCollectedOnlyWhenItCanBe) {
  const BonusCase& c = GetParam();
  BossRun r;
  const Vec3 robot_at = r.robot().transform().position();
  Object& tpl = r.obj("/Boss2/Area/Bonus/Box0");
  // Turned by 180 degrees about y, the box faces the robot along -z, so its backward fling goes to
  // +z.
  Object* box = r.scene().spawn(tpl, robot_at + Vec3(0, 3, 10), euler(0, 180, 0));
  // Set before the first frame, so the box runs under the case's value from the start.
  box->get_component<game::Bonus_Box>()->can_hit = c.can_hit;
  Ref<Object> keep = box;
  r.cmd("step 2");
  EXPECT_GT(box->transform().position().z, robot_at.z + 10) << "flung backward, away along +z";
  EXPECT_GT(glm::length(box->get_component<Rigidbody>()->angular_velocity()), 1) << "spinning";
  // Up to 600 frames, ten seconds. The box that cannot be collected uses them all, which also
  // gives it time to come near.
  bool reached = r.step_until([&] { return !keep; }, 600);
  if (c.can_hit) {
    EXPECT_TRUE(reached) << "collected and shrunk away";
  } else {
    EXPECT_FALSE(reached);
    // It began about 10.4 units away, so under 2.5 means that it really homed in.
    EXPECT_LT(glm::length(box->transform().position() - r.robot().transform().position()), 2.5f) << "it follows the robot";
    EXPECT_FALSE(box->get_component<game::Bonus_Box>()->do_des);
  }
}

INSTANTIATE_TEST_SUITE_P(PlatformerBonusBox, BonusBoxes,
                         ::testing::Values(BonusCase{"Collectable", true}, BonusCase{"NotCollectable", false}),
                         [](const ::testing::TestParamInfo<BonusCase>& i) { return std::string(i.param.name); });

// The size follows base * (1 + 0.1 * sin(10 t)), from 0.45 to 0.55 for a base of 0.5. A swing
// lasts 2π / 10, about 0.63 s, so the 90 frames cover two full ones and meet both extremes.
TEST(PlatformerPulse, SwellsAndShrinksByATenthAroundItsOwnSize) {
  BossRun r;
  Object& crystal = r.obj("/Gadgets/G_Goal/Crystal0");
  auto& pop = *crystal.get_component<game::PoP_Action>();
  const Vec3 base = pop.origin_size;
  EXPECT_NEAR(base.x, 0.5f, 1e-5f);
  float lo = 10, hi = 0;
  for (int k = 0; k < 90; ++k, r.cmd("step")) {
    // The time is read from the game clock after the step, because the phase depends on that clock
    // and not on when the test began.
    const float t = static_cast<float>(game_time().time);
    const float s = crystal.transform().local_scale().x;
    EXPECT_NEAR(s, base.x * (1 + 0.1f * std::sin(10 * t)), 0.002f);
    lo = std::min(lo, s / base.x);
    hi = std::max(hi, s / base.x);
  }
  EXPECT_NEAR(lo, 0.9f, 0.01f);
  EXPECT_NEAR(hi, 1.1f, 0.01f);
}

// Ten minutes are 36000 frames, and 600 / 1.5 = 400 shots for a bird; asking for 390 leaves room
// for a late start. The live count shows that old shots go away and do not pile up.
TEST(PlatformerBirdShots, TenMinutesOfTwoShootingBirdsKeepAtMostTwoShotsEach) {
  BossRun r;
  int birds = 0;
  for (auto* b : r.scene().find_instances<game::Birdd_Anim_Ctrl>()) birds += b->birdd_fight ? 1 : 0;
  ASSERT_EQ(birds, 2);
  int most = 0;
  for (int k = 0; k < 10 * 60 * 60; ++k) {
    r.engine().frame();
    if (k % 10 == 0) most = std::max(most, r.live_named("BirddShot"));
  }
  int thrown = 0;
  for (auto* b : r.scene().find_instances<game::Birdd_Anim_Ctrl>()) thrown += b->shots_thrown();
  EXPECT_GE(thrown, 2 * 390) << "one shot every 1.5 s each";
  EXPECT_LE(most, 2 * birds);
}

}  // namespace
