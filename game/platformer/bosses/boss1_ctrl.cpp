/*
 * The monk waits far below the level until Start_Action glides him in, then knocks out monsters
 * until Stop_Action ends the first phase. Stop_Action turns his colliders on, and a bullet that
 * hits him turns them off and starts the ten-knock second phase. The enabled colliders therefore
 * double as the state "open to shots", read by both the hit test and the prompt. When no monsters
 * are left, the pass platform drops in and the next start platform is switched on.
 */
#include "game/platformer/bosses/boss1_ctrl.hpp"

#include <cmath>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/animator.hpp"
#include "game/platformer/bosses/boss_kit.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/robot_shot.hpp"

namespace kc::game {

void Boss1_Ctrl::start() {
  if (Transform* pass = pass_platform_tran.get()) pass->object().set_active(false);
  if (Transform* ref = init_pos_ref.get()) pos0 = ref->position();
  // The placed position is the end of the glide, so it must be saved before the monk is moved out
  // of sight.
  pos1 = transform().position();
  transform().set_position(Vec3(0, -100, 0));
}

void Boss1_Ctrl::Start_Action() {
  if (show_up_cor_.running()) return;  // one glide at a time
  show_up_cor_ = start_routine(Show_UP());
}

Routine Boss1_Ctrl::Show_UP() {
  float t = 0;
  while (t < 1) {
    // At 0.2 per second the glide takes five seconds; the turn after it takes one.
    t = std::min(1.0f, t + 0.2f * dt());
    transform().set_position(pos0 + (pos1 - pos0) * t);
    co_await wait_end_of_frame();
  }
  t = 0;
  // The starting angles are read once so the turn stays even. From a yaw of 90, half a second
  // gives 90 + (180 - 90) * 0.5 = 135.
  const Vec3 e = transform().euler_angles();
  while (t < 1) {
    t = std::min(1.0f, t + dt());
    transform().set_euler_angles(e + (Vec3(0, 180, 0) - e) * t);
    co_await wait_end_of_frame();
  }
  Fight_Action_cor.stop();
  Fight_Action_cor = start_routine(Fight_Action());
}

// This overwrites now_spawn_obj, so both fight loops call it only when that reference is empty.
void Boss1_Ctrl::knock(int eggs, int damage) {
  if (Animator* a = anim.get()) a->Play("settle_knock");
  if (AudioSource* s = object().get_component<AudioSource>()) s->play();
  now_spawn_obj = spawn_boss_mons(scene(), bullet_obj_prefab, boss1_weapon_spawn_trans, aim_trans, {4, damage, eggs});
  ++knocks_;
}

Routine Boss1_Ctrl::Fight_Action() {
  start_fight_action = true;
  co_await wait_seconds(1);
  for (;;) {
    if (!start_fight_action) {
      co_await wait_frame();
      co_return;
    }
    if (!now_spawn_obj) knock(2, 2);
    if (now_spawn_obj) co_await wait_seconds(3);
    co_await wait_end_of_frame();
  }
}

void Boss1_Ctrl::Stop_Action() {
  // Without this test a touch on the close plate before the fight would open the monk to shots
  // early.
  if (!start_fight_action) return;
  // Fight_Action is not stopped here; it sees the cleared flag after its current wait and ends
  // without another knock.
  start_fight_action = false;
  dissolve_mons(now_spawn_obj);
  set_colliders(object(), true);
  prompt_cor_.stop();
  prompt_cor_ = start_routine(Wait_Active_Gun());
}

bool Boss1_Ctrl::collider_on() const {
  for (Collider* c : object().get_components<Collider>())
    if (c->enabled()) return true;
  return false;
}

// Two prompts follow each other: unlock the weapon, then shoot the monk. Each is shown for as long
// as the wait after it, so it stays up until its condition changes, and the second ends when a hit
// turns the colliders off.
Routine Boss1_Ctrl::Wait_Active_Gun() {
  while (!lit_prefs::flag("has_active_gun")) {
    hud_message(scene(), "点击背部菜单，解锁武器", 1);
    co_await wait_seconds(1);
  }
  while (collider_on()) {
    hud_message(scene(), "点击屏幕进行射击\n击中和尚开始战斗", 0.5f);
    co_await wait_seconds(0.5);
  }
}

void Boss1_Ctrl::hit_by(Object& other) {
  if (other.tag() != "bullet" || !collider_on()) return;
  // Turned off at once, so further bullets fail the test above and cannot restart the second
  // phase.
  set_colliders(object(), false);
  second_cor_.stop();
  second_cor_ = start_routine(Second_Fight_Action());
}

void Boss1_Ctrl::on_trigger_enter(Object& other) { hit_by(other); }
void Boss1_Ctrl::on_collision_enter(const Collision& c) {
  if (Object* o = c.other.get()) hit_by(*o);
}

Routine Boss1_Ctrl::Second_Fight_Action() {
  int count = 10;
  do {
    // The count falls only on a knock, so a monster still alive, even one left from the first
    // phase, delays the next.
    if (!now_spawn_obj) {
      hud_message(scene(), "方块卵再次孵化前消灭它!\n\n坚持" + std::to_string(count) + "敲", 3);
      count -= 1;
      // count is already lowered here, so 10 - count is the number of this knock. The first gives
      // ceil(0.4) = 1 egg, the fifth 2 and the tenth 4.
      knock(static_cast<int>(std::ceil(static_cast<float>(10 - count) * 0.4f)), 3);
    }
    if (now_spawn_obj) co_await wait_seconds(2);
    co_await wait_frame();
  } while (count > 0);
  for (;;) {
    // The gun is looked up again each frame because it may go away during the wait; with no gun
    // there is no count to wait for.
    Robot_Shot* gun = scene().find_instance<Robot_Shot>();
    if (!gun || gun->exist_mons_count <= 0) break;
    co_await wait_frame();
  }
  co_await wait_seconds(1);
  if (Transform* pass = pass_platform_tran.get()) {
    const Vec3 home = pass->position();
    // Lifted before it is activated, so it first appears 30 units up and then settles at home
    // within about a second.
    pass->set_position(home + Vec3(0, 30, 0));
    pass->object().set_active(true);
    float t = 0;
    while (t < 1) {
      t += dt();
      if (!pass_platform_tran) co_return;
      pass->set_position(move_toward_fraction(pass->position(), home, std::min(1.0f, t)));
      co_await wait_end_of_frame();
    }
  }
  if (Object* next = boos2_start_platfprm_obj.get()) next->set_active(true);
  passed_ = true;
}

KC_REFLECT(Boss1_Ctrl) {
  c.field("init_pos_ref", &Boss1_Ctrl::init_pos_ref)
      .field("pos0", &Boss1_Ctrl::pos0)
      .field("pos1", &Boss1_Ctrl::pos1)
      .field("aim_trans", &Boss1_Ctrl::aim_trans)
      .field("boss1_weapon_spawn_trans", &Boss1_Ctrl::boss1_weapon_spawn_trans)
      .field("bullet_obj_prefab", &Boss1_Ctrl::bullet_obj_prefab)
      .field("start_fight_action", &Boss1_Ctrl::start_fight_action)
      .field("now_spawn_obj", &Boss1_Ctrl::now_spawn_obj)
      .field("anim", &Boss1_Ctrl::anim)
      .field("pass_platform_tran", &Boss1_Ctrl::pass_platform_tran)
      .field("boos2_start_platfprm_obj", &Boss1_Ctrl::boos2_start_platfprm_obj)
      .property<int>("knocks", [](const Boss1_Ctrl& b) { return b.knocks(); }, {})
      .property<bool>("second_phase", [](const Boss1_Ctrl& b) { return b.second_phase(); }, {})
      .property<bool>("passed", [](const Boss1_Ctrl& b) { return b.passed(); }, {})
      .op("Start_Action", &Boss1_Ctrl::Start_Action)
      .op("Stop_Action", &Boss1_Ctrl::Stop_Action);
}

}  // namespace kc::game
