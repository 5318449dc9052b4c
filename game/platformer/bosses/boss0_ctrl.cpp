/*
 * Start_Action lifts the bird to its fighting height and then starts a loop that keeps one monster
 * alive at a time, spawning the next when now_spawn_obj is empty. start_fight_action guards that
 * loop: it is set when the fight begins, keeps repeated touches from starting a second one, and is
 * cleared by Stop_Action so that the fight can be started again.
 */
#include "game/platformer/bosses/boss0_ctrl.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/bosses/birdd_anim_ctrl.hpp"
#include "game/platformer/bosses/boss_kit.hpp"

namespace kc::game {

void Boss0_Ctrl::Start_Action() {
  // A touch during the rise carries on from where the bird is instead of
  // pulling it along a second path.
  show_up_cor_.stop();
  show_up_cor_ = start_routine(Show_UP());
}

Routine Boss0_Ctrl::Show_UP() {
  Birdd_Anim_Ctrl* bird = m_Birdd_Anim_Ctrl.get();
  // A bird already up, or none assigned, skips the climb but still reaches the fight check below,
  // so a touch after Stop_Action resumes the fight at once.
  if (has_up || !bird) {
    co_await wait_frame();
  } else {
    Transform& bt = bird->transform();
    // Only the height changes, blended from where the bird is now. From y = -5, t = 0.5 gives -5 +
    // 16 * 0.5 = 3.
    const Vec3 p0 = bt.position();
    const Vec3 p1(p0.x, 11, p0.z);
    float t = 0;
    while (t < 1) {
      t = ease_on(t, 2, dt());
      bt.set_position(p0 + (p1 - p0) * t);
      co_await wait_end_of_frame();
    }
    co_await wait_frame();
  }
  has_up = true;
  if (!start_fight_action) {
    Action_cor.stop();
    Action_cor = start_routine(Fight_Action());
  }
}

Routine Boss0_Ctrl::Fight_Action() {
  // Set before the two second delay, so a touch during it leaves this routine running.
  start_fight_action = true;
  co_await wait_seconds(2);
  for (;;) {
    if (!start_fight_action) {
      co_await wait_frame();
      co_return;
    }
    if (!now_spawn_obj) {
      if (AudioSource* a = object().get_component<AudioSource>()) a->play();
      now_spawn_obj = spawn_boss_mons(scene(), bullet_obj_prefab, boss0_weapon_spawn_trans, aim_trans, {5, 5, 3});
      ++spawned_;
      // The previous flash is stopped so that two never drive the same renderer.
      shining_cor_.stop();
      shining_cor_ = start_routine(Weapon_Shining(weapon_rend));
    }
    // A living monster is checked about once a second. If the spawn gave nothing, the next try
    // comes after a single frame.
    if (now_spawn_obj) co_await wait_seconds(1);
    co_await wait_end_of_frame();
  }
}

void Boss0_Ctrl::Stop_Action() {
  Action_cor.stop();
  start_fight_action = false;
  dissolve_mons(now_spawn_obj);
}

KC_REFLECT(Boss0_Ctrl) {
  c.field("has_up", &Boss0_Ctrl::has_up)
      .field("m_Birdd_Anim_Ctrl", &Boss0_Ctrl::m_Birdd_Anim_Ctrl)
      .field("aim_trans", &Boss0_Ctrl::aim_trans)
      .field("boss0_weapon_spawn_trans", &Boss0_Ctrl::boss0_weapon_spawn_trans)
      .field("bullet_obj_prefab", &Boss0_Ctrl::bullet_obj_prefab)
      .field("start_fight_action", &Boss0_Ctrl::start_fight_action)
      .field("now_spawn_obj", &Boss0_Ctrl::now_spawn_obj)
      .field("weapon_rend", &Boss0_Ctrl::weapon_rend)
      .property<bool>("fighting", [](const Boss0_Ctrl& b) { return b.fighting(); }, {})
      .property<int>("spawned", [](const Boss0_Ctrl& b) { return b.spawned(); }, {})
      .op("Start_Action", &Boss0_Ctrl::Start_Action)
      .op("Stop_Action", &Boss0_Ctrl::Stop_Action);
}

}  // namespace kc::game
