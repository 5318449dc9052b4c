// The gun, the small monsters and their cube eggs on the real scene "lit0".
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "game/platformer/core/cube_ctrl.hpp"
#include "game/platformer/core/small_mons.hpp"
#include "game/platformer/gadgets/bullet_ctrl.hpp"
#include "tests/game/platformer/lit_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

int count_named(Scene& s, const std::string& name) {
  int n = 0;
  for (Object* o : s.objects_in_tree_order())
    if (o->name() == name && !o->pending_removal()) ++n;
  return n;
}
template <class T>
int live(Scene& s) {
  int n = 0;
  for (Object* o : s.objects_in_tree_order())
    if (T* c = o->get_component<T>(); c && !o->pending_removal()) ++n;
  return n;
}

game::Small_Mons& spawn_mons(LitRun& r, const Vec3& at, int eggs = 2) {
  Object* m = r.scene().spawn(*r.scene().find("@Mons"), at, identity_quat());
  auto* s = m->get_component<game::Small_Mons>();
  s->aim_trans = &r.robot().transform();
  s->spawn_cube_num = eggs;
  return *s;
}

Object& bullet(LitRun& r, const Vec3& at) { return *r.scene().spawn(*r.scene().find("@Bullet"), at, identity_quat()); }

void gun_unlocked(PreferenceStore& p) { p.set_int("has_active_gun", 1); }

// A monster that waits in the air, `offset` from the robot, settled for a second.
game::Small_Mons& still_mons(LitRun& r, const Vec3& offset) {
  auto& m = spawn_mons(r, r.robot_pos() + offset, 0);
  m.speed = 0;
  r.run(1);
  return m;
}

Vec3 on_screen(LitRun& r, const Object& o) {
  return Camera::main(r.scene())->world_to_screen_point(o.transform().position());
}

// A finger down at a screen point for a frame, and up there again.
void tap(LitRun& r, const Vec3& p) {
  r.engine().input().feed_touch(0, TouchPhase::Began, Vec2(p.x, p.y));
  r.frames(1);
  r.engine().input().feed_touch(0, TouchPhase::Ended, Vec2(p.x, p.y));
  r.frames(1);
}

TEST(PlatformerMonster, AMonsterChasesTheRobotAndItsTouchCostsLight) {
  LitRun r;
  r.settle();
  auto& m = spawn_mons(r, r.robot_pos() + Vec3(0, 2, 8));
  Ref<Object> mons = &m.object();
  r.frames(2);
  EXPECT_EQ(r.gun().exist_mons_count, 1);
  const float d0 = glm::length(m.transform().position() - r.robot_pos());
  r.run(1.5f);  // it turns toward the robot first
  EXPECT_LT(glm::length(m.transform().position() - r.robot_pos()), d0 - 2.5f);
  const int light = r.robot().health_num;
  ASSERT_TRUE(r.run_until([&] { return !mons || m.is_mons_dead; }, 600));
  EXPECT_EQ(r.robot().health_num, light - 2);
  r.run(1);
  EXPECT_FALSE(mons) << "shrunk away and removed";
  EXPECT_EQ(r.gun().exist_mons_count, 0);
}

TEST(PlatformerMonster, AShotMonsterPaysACoinAndReleasesEggsThatHatchWeakerUnlessShot) {
  LitRun r([](PreferenceStore& p) { p.set_int("icon", 5); });
  r.settle();
  auto& m = spawn_mons(r, r.robot_pos() + Vec3(0, 6, 20), 2);
  r.frames(2);
  m.on_trigger_enter(bullet(r, Vec3(0, -50, 0)));
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 6);
  EXPECT_EQ(r.obj("/Canvas/TempCoins").get_component<UILabel>()->text, "金币:6");
  r.frames(2);
  EXPECT_EQ(live<game::Cube_Ctrl>(r.scene()), 2);
  EXPECT_EQ(count_named(r.scene(), "Coins"), 1);
  EXPECT_EQ(r.gun().exist_mons_count, 3) << "the dying monster and two eggs";
  // One egg is shot as soon as it can be; the other hatches.
  r.run(0.6f);
  std::vector<game::Cube_Ctrl*> eggs;
  for (Object* o : r.scene().objects_in_tree_order())
    if (auto* c = o->get_component<game::Cube_Ctrl>()) eggs.push_back(c);
  ASSERT_EQ(eggs.size(), 2u);
  game::Cube_Ctrl* hatching = eggs[0]->spawn_cube_num == 1 ? eggs[0] : eggs[1];
  game::Cube_Ctrl* shot = hatching == eggs[0] ? eggs[1] : eggs[0];
  shot->on_trigger_enter(bullet(r, Vec3(0, -50, 0)));
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 7);
  r.run(4.2f);
  ASSERT_EQ(live<game::Small_Mons>(r.scene()), 1);
  game::Small_Mons* chick = nullptr;
  for (Object* o : r.scene().objects_in_tree_order())
    if (auto* s = o->get_component<game::Small_Mons>()) chick = s;
  EXPECT_EQ(chick->spawn_cube_num, 0);
  const Color grey = chick->skin_rends[0]->material().color();
  EXPECT_NEAR(grey.r, grey.b, 1e-4f) << "the last of its line is grey";
  chick->Dis();
  r.run(1.5f);
  EXPECT_EQ(r.gun().exist_mons_count, 0);
}

// The coin burst removes itself after a second and the dying monster asks
// for its removal again two seconds later; the bullet goes at its hit and
// again when its lifetime ends. Each goes once and nothing else goes with it.
TEST(PlatformerMonster, TheCoinBurstAndTheBulletOfAShotAreEachRemovedOnce) {
  LitRun r;
  r.settle();
  // The boss birds throw shots on their own beat all along; they are not this test's.
  auto settled = [&] { return r.scene().objects_in_tree_order().size() - count_named(r.scene(), "BirddShot"); };
  const size_t objects_before = settled();
  auto& m = spawn_mons(r, r.robot_pos() + Vec3(0, 6, 20), 0);
  r.frames(2);
  Object& b = bullet(r, Vec3(0, -50, 0));
  Ref<Object> shot = &b;
  m.on_trigger_enter(b);
  Ref<Object> burst;
  for (Object* o : r.scene().objects_in_tree_order())
    if (o->name() == "Coins") burst = o;
  ASSERT_TRUE(burst);
  r.run(0.9f);
  EXPECT_TRUE(burst) << "it shows for its second";
  r.run(0.2f);
  EXPECT_FALSE(burst);
  r.run(3.0f);
  EXPECT_FALSE(shot);
  EXPECT_EQ(count_named(r.scene(), "Coins"), 0);
  EXPECT_EQ(count_named(r.scene(), "Smoke"), 0);
  EXPECT_EQ(settled(), objects_before) << "the scene is back as it was";
  EXPECT_EQ(r.gun().exist_mons_count, 0);
}

// Every way of dying, twice over, ends one monster once.
struct DeathCase {
  const char* name;
  std::function<void(LitRun&, game::Small_Mons&)> first, second;
  int coins;
};
void by_dis(LitRun&, game::Small_Mons& m) { m.Dis(); }
void by_bullet(LitRun& r, game::Small_Mons& m) { m.on_trigger_enter(bullet(r, Vec3(0, -50, 0))); }
void by_contact(LitRun& r, game::Small_Mons& m) {
  Collision c;
  c.other = &r.robot().object();
  m.on_collision_enter(c);
}

class MonsterDeath : public ::testing::TestWithParam<DeathCase> {};

TEST_P(MonsterDeath, StartsOnceWithOneSmokeNoLateEggsAndTheCountBack) {
  LitRun r;
  r.settle();
  auto& m = spawn_mons(r, r.robot_pos() + Vec3(0, 6, 20), 2);
  Ref<Object> mons = &m.object();
  r.frames(3);
  const int smokes = count_named(r.scene(), "Smoke");
  GetParam().first(r, m);
  GetParam().second(r, m);
  EXPECT_EQ(count_named(r.scene(), "Smoke"), smokes + 1);
  r.frames(2);
  // Eggs come only from a bullet that finds the monster alive.
  EXPECT_EQ(live<game::Cube_Ctrl>(r.scene()), GetParam().coins > 0 ? 2 : 0);
  EXPECT_EQ(r.engine().prefs().get_int("icon"), GetParam().coins);
  r.run(1);
  EXPECT_FALSE(mons);
  for (Object* o : r.scene().objects_in_tree_order())
    if (auto* e = o->get_component<game::Cube_Ctrl>()) e->Dis();
  r.run(1);
  EXPECT_EQ(r.gun().exist_mons_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Platformer, MonsterDeath,
                         ::testing::Values(DeathCase{"DisThenDis", by_dis, by_dis, 0},
                                           DeathCase{"DisThenBullet", by_dis, by_bullet, 0},
                                           DeathCase{"BulletThenDis", by_bullet, by_dis, 1},
                                           DeathCase{"ContactThenDis", by_contact, by_dis, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformerGun, TheTenthShotRefillsTheMagazineForOneLightAndTheLabelNeverShowsZero) {
  LitRun r(gun_unlocked);
  r.settle();
  ASSERT_TRUE(r.gun().ability_active);
  const int light = r.robot().health_num;
  for (int i = 1; i <= 10; ++i) {
    r.gun().Shoot_At(r.robot_pos() + Vec3(0, 5, 30));
    EXPECT_NE(r.gun().bullet_num_txt->text, "0");
    r.frames(1);
  }
  EXPECT_EQ(r.gun().bullet_left_num, 10);
  EXPECT_EQ(r.robot().health_num, light - 1);
}

TEST(PlatformerGun, ATapOnAMonsterAboveTheControlsFiresABullet) {
  LitRun r(gun_unlocked);
  r.settle();
  auto& m = still_mons(r, Vec3(0, 3, 12));
  const Vec3 p = on_screen(r, m.object());
  ASSERT_GT(p.y, r.gun().safe_touch_height);
  tap(r, p);
  EXPECT_EQ(r.gun().bullet_left_num, 9);
  ASSERT_TRUE(r.run_until([&] { return count_named(r.scene(), "Bullet") == 1; }, 20));
  ASSERT_TRUE(r.run_until([&] { return m.is_mons_dead; }, 60)) << "the bullet reaches it";
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 1);
}

// A shot crosses more than a monster's width in a physics step: one tap
// still brings down a still monster at any range the player can see.
TEST(PlatformerGun, OneTapHitsAStillMonsterAtAnyRange) {
  for (float ahead : {4.3f, 6.1f, 7.9f, 9.7f, 12.0f, 15.5f, 19.1f, 24.7f}) {
    SCOPED_TRACE(ahead);
    LitRun r(gun_unlocked);
    r.settle();
    auto& m = still_mons(r, Vec3(0, 3, ahead));
    const Vec3 p = on_screen(r, m.object());
    ASSERT_GT(p.y, r.gun().safe_touch_height);
    tap(r, p);
    EXPECT_EQ(r.gun().bullet_left_num, 9);
    EXPECT_TRUE(r.run_until([&] { return m.is_mons_dead; }, 90)) << "the bullet passed through it";
  }
}

// A mouse click lasts some frames, in which a monster flies out from under
// the pointer: a tap that began on it still shoots it.
TEST(PlatformerGun, ATapThatBeganOnAMovingMonsterShootsIt) {
  LitRun r(gun_unlocked);
  r.settle();
  auto& m = spawn_mons(r, r.robot_pos() + Vec3(-4, 4, 14), 0);
  m.speed = 8;
  r.run(0.5f);
  const Vec3 p = on_screen(r, m.object());
  Input& in = r.engine().input();
  in.feed_touch(0, TouchPhase::Began, Vec2(p.x, p.y));
  r.frames(10);
  ASSERT_GT(glm::length(Vec2(on_screen(r, m.object())) - Vec2(p)), 20.0f) << "the monster has left the pointer";
  in.feed_touch(0, TouchPhase::Ended, Vec2(p.x, p.y));
  r.frames(1);
  EXPECT_EQ(r.gun().bullet_left_num, 9);
  EXPECT_TRUE(r.run_until([&] { return m.is_mons_dead; }, 90));
}

TEST(PlatformerGun, WithNoGunOrWithTheMenuOpenTapsNeverShoot) {
  LitRun r;
  r.settle();
  auto& m = still_mons(r, Vec3(0, 3, 12));
  const Vec3 p = on_screen(r, m.object());
  tap(r, p);
  EXPECT_EQ(r.gun().bullet_left_num, 10);
  r.engine().prefs().set_int("has_active_gun", 1);
  r.gun().Refresh_Weapon_Data();
  r.gun().can_shot = false;
  tap(r, p);
  EXPECT_EQ(r.gun().bullet_left_num, 10);
}

TEST(PlatformerBullet, ABulletGrowsOnePlatformOnceForOneLightWhateverElseItTouches) {
  LitRun r;
  r.settle();
  const int light = r.robot().health_num;
  Object& b = bullet(r, Vec3(0, -50, 0));
  r.frames(1);
  auto* bc = b.get_component<game::Bullet_Ctrl>();
  bc->on_trigger_enter(r.obj("/Course/P4"));
  bc->on_trigger_enter(r.obj("/Course/P5"));  // the same step, a second platform
  EXPECT_EQ(r.platform("P4").now_step, 1);
  EXPECT_EQ(r.platform("P5").now_step, 0);
  EXPECT_EQ(r.robot().health_num, light - 1);
  Ref<Object> gone = &b;
  r.run(4);
  EXPECT_FALSE(gone);
  // A bullet that hits nothing is gone after its lifetime.
  Ref<Object> lone = &bullet(r, Vec3(0, -50, 0));
  r.run(2.9f);
  EXPECT_TRUE(lone);
  r.run(0.2f);
  EXPECT_FALSE(lone);
}

}  // namespace
