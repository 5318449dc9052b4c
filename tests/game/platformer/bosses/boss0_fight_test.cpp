// Boss 0 on the real "lit0": the climb past the bird to the second key, a
// death in the middle of the fight, restarts and the clean-up plate.
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/platformer/bosses/birdd_anim_ctrl.hpp"
#include "game/platformer/bosses/boss0_btn_ctrl.hpp"
#include "game/platformer/bosses/boss0_ctrl.hpp"
#include "game/platformer/bosses/boss0_end_platform.hpp"
#include "game/platformer/core/small_mons.hpp"
#include "tests/game/platformer/bosses/boss_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// Goes to BossRun as the setup step, so the preferences are there when the scene loads and decides
// whether the seal is open.
void seal_open(PreferenceStore& p) {
  after_tutorial(p);
  p.set_int("finish_boss2", 1);
}

// One enabled collider is enough to stand on; an object without colliders counts as not solid.
bool solid(Object& o) {
  for (Collider* c : o.get_components<Collider>())
    if (c->enabled()) return true;
  return false;
}

// Returns an empty string while the label is hidden, so old text left in it is not mistaken for a
// message on screen.
std::string message(BossRun& r) {
  Object& m = r.obj("/Canvas/Message");
  return m.active_self() ? m.get_component<UILabel>()->text : "";
}

// Plays the whole fight: the bird rises, five platforms come up in turn, and landing on the end
// plate stores the key, hides the controls and stops both the monsters and the platform routines.
TEST(PlatformerBoss0, TheClimbPastTheBirdGivesTheSecondKeyOnceAndEndsTheFight) {
  BossRun r(seal_open);
  EXPECT_FALSE(r.obj("/Course/Boss0_Area/Grid").active_self()) << "boss 2 passed: the seal is open";
  // None of the five platforms can be stood on before the start plate is touched, so the climb
  // cannot begin early.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(solid(r.obj("/Boss0/B0_T" + std::to_string(i))));
  r.set_down("/Boss0/B0_L5");
  const float bird_y0 = r.pos("/Boss0/Bird0").y;
  ASSERT_TRUE(r.hop("/Boss0/B0_Start"));
  // The bird rises once; the row comes up one platform a second.
  ASSERT_TRUE(r.step_until([&] { return r.get("Boss0_Ctrl.has_up") == true; }, 200));
  EXPECT_NEAR(r.pos("/Boss0/Bird0").y, 11, 0.01);
  EXPECT_LT(bird_y0, 0);
  auto& boss = r.one<game::Boss0_Ctrl>();
  Ref<Object> last;
  bool overlapped = false;
  // Climb the row as it comes up, shooting the bird's monsters out of the way.
  for (int i = 0; i < 5; ++i) {
    const std::string t = "/Boss0/B0_T" + std::to_string(i);
    ASSERT_TRUE(r.step_until([&] {
      if (boss.now_spawn_obj.get() != last.get()) {
        // If the boss holds a different monster while last still refers to a live one, two were
        // out at once. When the old one is already gone, last reads empty and nothing is recorded.
        overlapped |= bool(last);
        last = boss.now_spawn_obj;
      }
      // Waiting for almost the full width as well as the collider keeps the robot from hopping
      // onto a platform that is still growing.
      return solid(r.obj(t)) && r.obj(t).transform().local_scale().x > 2.9f;
    }, 400)) << t;
    // The boss may have no monster out at this moment, so the settings are checked only when there
    // is one.
    if (boss.now_spawn_obj) {
      auto* mons = boss.now_spawn_obj->get_component<game::Small_Mons>();
      EXPECT_EQ(mons->speed, 5);
      EXPECT_EQ(mons->damage_value, 5);
      EXPECT_EQ(mons->spawn_cube_num, 3);
    }
    r.shoot_monsters(3);  // a shot monster's eggs too, before they hatch
    ASSERT_TRUE(r.hop(t)) << t;
  }
  EXPECT_GE(boss.spawned(), 1);
  EXPECT_FALSE(overlapped) << "a new monster only once the last one is gone";
  // The bird's own monsters carry three eggs; those hatched from eggs fewer.
  int birds_monsters = 0;
  for (Object* o : r.scene().objects_in_tree_order())
    if (auto* m = o->get_component<game::Small_Mons>(); m && !o->is_template() && !o->pending_removal() && !m->is_mons_dead)
      birds_monsters += m->spawn_cube_num == 3;
  EXPECT_LE(birds_monsters, 1) << "never more than one of the bird's monsters";
  ASSERT_TRUE(r.hop("/Boss0/B0_End"));
  EXPECT_EQ(r.cmd("pref get 2ndkey")["int"], 6);
  EXPECT_EQ(message(r), "获得:\n第二把钥匙");
  EXPECT_FALSE(r.obj("/Boss0/B0_End/SecondKey").active_self());
  EXPECT_FALSE(r.obj("/Canvas/Controls").active_self());
  EXPECT_TRUE(r.obj("/BossCanvas/Boss0_Back").active_self());
  EXPECT_FALSE(boss.fighting());
  EXPECT_EQ(r.one<game::Boss0_Btn_Ctrl>().platform_routines_running(), 0) << "the platforms that are up freeze";
  // The last monster takes time to dissolve, so it is counted after a second and a half instead of
  // at once.
  r.run(1.5f);
  EXPECT_EQ(r.live_named("Mons"), 0) << "the last monster dissolved";
  // The count is noted and compared three seconds later; a spawn loop still running would raise
  // it.
  const int spawned = boss.spawned();
  r.run(3);
  EXPECT_EQ(boss.spawned(), spawned) << "no more monsters after the end";
  EXPECT_GT(r.get("Test_Func.boss0_1_pixel_count").get<int>(), 0) << "the picture wall is built";
}

// The key is stored as 2ndkey = 6 before loading, so its object stays hidden, and the end plate
// shows another text without changing the value.
TEST(PlatformerBoss0, ASecondVisitShowsTheCuriosityTextAndNoKey) {
  BossRun r([](PreferenceStore& p) {
    seal_open(p);
    p.set_int("2ndkey", 6);
  });
  EXPECT_FALSE(r.obj("/Boss0/B0_End/SecondKey").active_self());
  r.set_down("/Boss0/B0_End");
  EXPECT_EQ(message(r), "有的人总是好奇心满满\n不是吗?");
  EXPECT_EQ(r.cmd("pref get 2ndkey")["int"], 6);
}

TEST(PlatformerBoss0, DeathMidFightReloadsWithNoFightMonsterOrShotLeftAndNoKeyStored) {
  BossRun r(seal_open);
  r.set_down("/Boss0/B0_L5");
  ASSERT_TRUE(r.hop("/Boss0/B0_Start"));
  ASSERT_TRUE(r.step_until([&] { return r.one<game::Boss0_Ctrl>().spawned() == 1; }, 400));
  // The reloaded scene is called "lit0" as well, so the name alone cannot show that a reload
  // happened; the address of the old scene is kept to tell them apart.
  Scene* before = &r.scene();
  // Takes away 100 light, which kills the robot and starts the reload.
  r.cmd("call Robot_Ctrl.Add_Or_Minus_Lit -100");
  ASSERT_TRUE(r.step_until([&] { return &r.scene() != before && r.scene().name() == "lit0"; }, 900)) << "the fog closes, lit0 reloads";
  r.run(1);
  // The controller is looked up again because the one from before the death belonged to the old
  // scene.
  auto& boss = r.one<game::Boss0_Ctrl>();
  EXPECT_FALSE(boss.fighting());
  EXPECT_FALSE(boss.has_up);
  EXPECT_EQ(r.live_named("Mons"), 0);
  EXPECT_EQ(r.one<game::Boss0_Btn_Ctrl>().platform_routines_running(), 0);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(solid(r.obj("/Boss0/B0_T" + std::to_string(i))));
  EXPECT_EQ(r.cmd("pref get 2ndkey")["int"], 0);
  EXPECT_LT(r.pos("/Boss0/Bird0").y, 0) << "the bird waits below again";
}

TEST(PlatformerBoss0, TouchingTheStartPlateAgainRestartsTheRowWithOneFightAndNoSecondRise) {
  BossRun r(seal_open);
  auto& plate = r.one<game::Boss0_Btn_Ctrl>();
  auto& boss = r.one<game::Boss0_Ctrl>();
  r.set_down("/Boss0/B0_Start");
  // The list gains one entry for each platform that starts, so five entries mean the whole row is
  // under way.
  ASSERT_TRUE(r.step_until([&] { return plate.Spawn_Platform_cor_list.size() == 5; }, 400));
  r.run(0.5f);
  EXPECT_TRUE(solid(r.obj("/Boss0/B0_T0")));
  // A second landing: every platform shrinks away within 0.5 s and the row starts again.
  r.obj("/Robot").get_component<Rigidbody>()->move_position(r.pos("/Boss0/B0_Start") + Vec3(0, 1.2f, 0));
  // The second landing empties the list before the row starts over.
  ASSERT_TRUE(r.step_until([&] { return plate.Spawn_Platform_cor_list.empty(); }, 120));
  // At 60 steps a second, 31 steps are just over the half second the shrinking takes.
  r.cmd("step 31");
  EXPECT_LT(r.obj("/Boss0/B0_T4").transform().local_scale().x, 0.01f) << "all shrink away within 0.5 s";
  // The first platform is already growing again but has not reached its full size, which shows
  // that the row restarted from the beginning.
  EXPECT_LT(r.obj("/Boss0/B0_T0").transform().local_scale().x, 2.5f) << "and the first grows again";
  ASSERT_TRUE(r.step_until([&] { return plate.Spawn_Platform_cor_list.size() == 5; }, 400));
  // Ten routines here would mean that those of the first landing were still running beside the new
  // ones.
  EXPECT_EQ(plate.platform_routines_running(), 5) << "one life per platform";
  EXPECT_NEAR(r.pos("/Boss0/Bird0").y, 11, 0.01) << "the bird does not rise a second time";
  // Both entrances and a direct second start still run one fight.
  boss.Start_Action();
  // Neither extra call may start a second spawn loop; the overlap check below would catch one.
  boss.Start_Action();
  auto& weapon = *r.obj("/Boss0/Bird0/Model/Body2/Weapon").get_component<MeshRenderer>();
  float brightest = 0;
  Ref<Object> last = boss.now_spawn_obj;
  int changes = 0;
  bool overlapped = false;
  // The step sits in the loop header, so the first pass looks at the state before any frame has
  // run.
  for (int k = 0; k < 900; ++k, r.cmd("step")) {
    // The flash is short, so its peak is gathered frame by frame instead of being read at one
    // chosen moment.
    brightest = std::max(brightest, weapon.material().emission().r);
    if (boss.now_spawn_obj.get() != last.get()) {
      overlapped |= bool(last);
      last = boss.now_spawn_obj;
      ++changes;
    }
    // The robot shoots each monster once it is near.
    if (Object* m = boss.now_spawn_obj.get())
      if (glm::length(m->transform().position() - r.robot().transform().position()) < 6)
        if (auto* sm = m->get_component<game::Small_Mons>(); sm && !sm->is_mons_dead) sm->Dis();
  }
  EXPECT_FALSE(overlapped) << "one fight: a new monster only once the last is gone";
  // Without a change of monster the overlap check would pass without having tested anything.
  EXPECT_GE(changes, 2);
  EXPECT_TRUE(boss.fighting());
  EXPECT_GT(brightest, 2.5f) << "the weapon flashes red at each spawn";
  EXPECT_LE(brightest, 3.0f);
}

// The clean-up plate is touched twice: before a fight it just shows its cage, and during one it
// stops the spawning, dissolves the monster and takes the platforms away.
TEST(PlatformerBoss0, TheCleanUpPlateBeforeAnyFightOnlyShowsItsGridAndAfterOneTakesItAllDown) {
  BossRun r(seal_open);
  auto& plate = r.one<game::Boss0_Btn_Ctrl>();
  auto& boss = r.one<game::Boss0_Ctrl>();
  auto& cage = *r.obj("/Boss0/B0_Clean/Cage").get_component<MeshRenderer>();
  EXPECT_FALSE(cage.enabled());
  r.set_down("/Boss0/B0_Clean");
  EXPECT_TRUE(cage.enabled());
  EXPECT_FALSE(boss.fighting());
  EXPECT_TRUE(plate.Spawn_Platform_cor_list.empty());

  r.set_down("/Boss0/B0_Start");
  ASSERT_TRUE(r.step_until([&] { return boss.spawned() == 1; }, 400));
  r.set_down("/Boss0/B0_Clean");
  EXPECT_FALSE(boss.fighting());
  // The row must stop coming up too, or platforms would appear after the clean-up.
  EXPECT_FALSE(plate.raising());
  r.run(1.2f);
  EXPECT_EQ(r.live_named("Mons"), 0);
  for (int i = 0; i < 5; ++i) {
    Object& t = r.obj("/Boss0/B0_T" + std::to_string(i));
    EXPECT_FALSE(solid(t));
    // Collider and renderer are both checked, so a platform can neither be stood on nor be left
    // visible.
    EXPECT_FALSE(t.get_component<MeshRenderer>()->enabled());
  }
  const int spawned = boss.spawned();
  // Three more seconds without a new spawn show that the fight has ended and is not just between
  // two monsters.
  r.run(3);
  EXPECT_EQ(boss.spawned(), spawned);
}

TEST(PlatformerBoss0, TheBirdWatchesTurnsAndThrowsShotsThatDoNotPileUp) {
  BossRun r(seal_open);
  auto& bird = *r.obj("/Boss0/Bird0").get_component<game::Birdd_Anim_Ctrl>();
  r.set_down("/Boss0/B0_Start");
  ASSERT_TRUE(r.step_until([&] { return r.get("Boss0_Ctrl.has_up") == true; }, 200));
  // Set down behind the bird's back: the whole bird turns toward the robot.
  r.set_down("/Boss0/B0_End");
  // The body turns only when the robot is far off its forward direction, so the robot has to be
  // set down behind it first.
  ASSERT_TRUE(r.step_until([&] { return bird.is_turnning_body; }, 60)) << "the robot lies far off the bird's forward";
  ASSERT_TRUE(r.step_until([&] { return !bird.is_turnning_body; }, 600));
  Vec3 to = r.robot().transform().position() - bird.transform().position();
  // Height is removed from both vectors, since just the heading matters; the raised bird looking
  // down at the robot would otherwise add to the angle.
  to.y = 0;
  Vec3 fwd = bird.transform().forward();
  fwd.y = 0;
  EXPECT_LE(angle_between(fwd, to), 16.0f);
  EXPECT_FALSE(bird.is_turnning_body);
  // Its eyes look at the robot.
  const Transform& eye = *bird.eye_l;
  const Vec3 look = glm::normalize(r.robot().transform().position() - eye.position());
  // For unit vectors a dot product above 0.99 means the eye points within about 8 degrees of the
  // robot.
  EXPECT_GT(glm::dot(eye.forward(), look), 0.99f);
  const int thrown = bird.shots_thrown();
  // The run covers two intervals of 1.5 s, with 0.05 s to spare for frame rounding.
  r.run(3.05f);
  EXPECT_EQ(bird.shots_thrown() - thrown, 2) << "one shot every 1.5 s";
  // A shot living 3 s and thrown every 1.5 s gives at most two per bird, so four for both.
  EXPECT_LE(r.live_named("BirddShot"), 4) << "two birds, each shot living 3 s";
}

}  // namespace
