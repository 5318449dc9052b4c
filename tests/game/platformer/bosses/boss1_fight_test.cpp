// Boss 1 on the real "lit0": the monk's two phases won by a player who hops,
// waits, closes the first phase, shoots the monk and every monster of the
// ten knocks; the plates' once-only rules; a death in the second phase.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/render/animator.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/platformer/bosses/boss1_ctrl.hpp"
#include "game/platformer/bosses/boss1_open_btn_ctrl.hpp"
#include "game/platformer/core/small_mons.hpp"
#include "tests/game/platformer/bosses/boss_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

void armed(PreferenceStore& p) {
  after_tutorial(p);
  p.set_int("jinkoubei", 60);  // a bought magazine, so that forty shots do not empty the light
}

bool solid(Object& o) {
  for (Collider* c : o.get_components<Collider>())
    if (c->enabled()) return true;
  return false;
}

std::string message(BossRun& r) {
  Object& m = r.obj("/Canvas/Message");
  return m.active_self() ? m.get_component<UILabel>()->text : "";
}

// From beside the area to the close plate once the monk knocks.
void first_phase(BossRun& r) {
  r.set_down("/Boss1/B1_L0", 3);
  ASSERT_TRUE(r.hop("/Boss1/B1_Start"));
  for (const char* t : {"/Boss1/B1_T0", "/Boss1/B1_T1"}) {
    ASSERT_TRUE(r.step_until([&] { return solid(r.obj(t)) && r.obj(t).transform().local_scale().x > 2.9f; }, 300)) << t;
    ASSERT_TRUE(r.hop(t)) << t;
  }
  auto& monk = r.one<game::Boss1_Ctrl>();
  ASSERT_TRUE(r.step_until([&] { return monk.knocks() >= 1; }, 600)) << "glide 5 s, turn 1 s, knock 1 s later";
  EXPECT_NEAR(monk.transform().position().z, monk.pos1.z, 0.01);
  EXPECT_NEAR(monk.transform().euler_angles().y, 180, 0.5f);
  auto* m = monk.now_spawn_obj->get_component<game::Small_Mons>();
  EXPECT_EQ(m->speed, 4);
  EXPECT_EQ(m->damage_value, 2);
  EXPECT_EQ(m->spawn_cube_num, 2);
  EXPECT_FALSE(solid(monk.object())) << "not hittable in the first phase";
  r.tap_monsters();
  ASSERT_TRUE(r.hop("/Boss1/B1_Close"));
}

TEST(PlatformerBoss1, TheMonkIsClosedShotAndOutlastedThenThePassPlatformComesDownToBoss2sEntry) {
  BossRun r(armed);
  auto& monk = r.one<game::Boss1_Ctrl>();
  EXPECT_FALSE(r.obj("/Boss1/B1_Pass").active_self());
  EXPECT_FALSE(r.obj("/Boss2/B2_Entry").active_self()) << "boss 1 not passed: the entry waits";
  first_phase(r);
  EXPECT_FALSE(monk.start_fight_action);
  EXPECT_TRUE(solid(monk.object())) << "open to shots";
  r.cmd("step 2");
  EXPECT_EQ(message(r), "点击屏幕进行射击\n击中和尚开始战斗");
  r.run(1.5f);
  EXPECT_EQ(r.live_named("Mons"), 0) << "the first phase's monster dissolved";

  // A tap on the monk fires at him; the hit starts the second phase.
  const int before = monk.knocks();
  r.tap_at("/Boss1/Monk");
  ASSERT_TRUE(r.step_until([&] { return monk.second_phase(); }, 120));
  EXPECT_FALSE(solid(monk.object())) << "not hittable again";
  EXPECT_EQ(message(r), "方块卵再次孵化前消灭它!\n\n坚持10敲");
  EXPECT_EQ(monk.anim->current_state(), "settle_knock");
  std::vector<int> eggs;
  Ref<Object> last;
  for (int k = 0; k < 6000 && !monk.passed(); ++k) {
    if (monk.now_spawn_obj.get() != last.get()) {
      last = monk.now_spawn_obj;
      if (last) eggs.push_back(last->get_component<game::Small_Mons>()->spawn_cube_num);
    }
    if (k % 20 == 0) r.tap_monsters();
    r.cmd("step");
  }
  ASSERT_TRUE(monk.passed()) << "knocks " << monk.knocks() - before;
  EXPECT_EQ(monk.knocks() - before, 10);
  EXPECT_EQ(eggs, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 4, 4, 4}));
  EXPECT_LE(r.one<game::Robot_Shot>().exist_mons_count, 0);
  EXPECT_TRUE(r.obj("/Boss1/B1_Pass").active_self());
  EXPECT_NEAR(r.pos("/Boss1/B1_Pass").y, 1.8f, 0.01f) << "down in its place";
  EXPECT_TRUE(r.obj("/Boss2/B2_Entry").active_self());

  // On to the next area: the entry plate stores the pass and opens the area.
  EXPECT_EQ(r.cmd("pref get finish_boss1")["int"], 0);
  r.turn("TurnRight");
  ASSERT_TRUE(r.hop("/Boss1/B1_Pass"));
  ASSERT_TRUE(r.hop("/Boss2/B2_Entry"));
  EXPECT_EQ(r.cmd("pref get finish_boss1")["int"], 1);
  EXPECT_TRUE(r.obj("/Boss2/Area").active_self());
  EXPECT_TRUE(r.obj("/Boss2/B2_Arrow").active_self());
  EXPECT_FALSE(r.obj("/Boss2/B2_Lock").active_self());
}

TEST(PlatformerBoss1, StartAndClosePlatesActOnceAndPromptTheUnlock) {
  BossRun r;
  auto& monk = r.one<game::Boss1_Ctrl>();
  // The close plate before the first phase does nothing.
  r.set_down("/Boss1/B1_Close");
  EXPECT_FALSE(solid(monk.object()));
  EXPECT_FALSE(monk.prompting());
  r.set_down("/Boss1/B1_Start");
  r.run(0.5f);
  r.set_down("/Boss1/B1_Start");
  ASSERT_TRUE(r.step_until([&] { return monk.knocks() >= 1; }, 600));
  r.run(4);
  EXPECT_LE(r.live_named("Mons"), 1) << "one glide, one fight";
  // Weapon still locked: the unlock prompt repeats every second.
  r.engine().prefs().set_int("has_active_gun", 0);
  r.set_down("/Boss1/B1_Close");
  r.cmd("step 2");
  EXPECT_EQ(message(r), "点击背部菜单，解锁武器");
  r.run(1.2f);
  EXPECT_EQ(message(r), "点击背部菜单，解锁武器");
  r.set_down("/Boss1/B1_Close");
  EXPECT_TRUE(solid(monk.object())) << "a second close changes nothing";
}

TEST(PlatformerBoss1, APassedMonkCannotBeStartedAgain) {
  BossRun passed([](PreferenceStore& p) {
    after_tutorial(p);
    p.set_int("finish_boss1", 1);
  });
  EXPECT_FALSE(passed.obj("/Boss1/B1_Start").active_self()) << "the start plate is gone";
  EXPECT_TRUE(passed.obj("/Boss2/B2_Entry").active_self()) << "boss 2's entry stays, reached by the side way";
}

TEST(PlatformerBoss1, DeathInTheSecondPhaseReloadsWithTheMonkHiddenAndNothingLeftOver) {
  BossRun r(armed);
  first_phase(r);
  r.run(1.5f);
  r.tap_at("/Boss1/Monk");
  auto* monk = &r.one<game::Boss1_Ctrl>();
  ASSERT_TRUE(r.step_until([&] { return monk->second_phase(); }, 120));
  r.run(1);
  Scene* before = &r.scene();
  r.cmd("call Robot_Ctrl.Add_Or_Minus_Lit -100");
  ASSERT_TRUE(r.step_until([&] { return &r.scene() != before && r.scene().name() == "lit0"; }, 900));
  r.run(1);
  monk = &r.one<game::Boss1_Ctrl>();
  EXPECT_FALSE(monk->second_phase());
  EXPECT_EQ(monk->knocks(), 0);
  EXPECT_EQ(r.live_named("Mons") + r.live_named("Egg"), 0);
  EXPECT_LT(monk->transform().position().y, -50) << "out of sight until the start plate";
  EXPECT_FALSE(r.obj("/Boss1/B1_Pass").active_self());
  EXPECT_EQ(r.cmd("pref get finish_boss1")["int"], 0);
}

}  // namespace
