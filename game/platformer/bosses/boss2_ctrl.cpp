/*
 * Runs the boss as two chained coroutines. Start_Action picks a station and starts Show_UP, which
 * eases the bird there and then hands over to Fight_Action, which sends out a new monster once the
 * last one is gone. fight_after_flight_ carries the decision to fight across the flight:
 * Stop_Action clears it, so a calmed bird still reaches its station but does not attack from it.
 */
#include "game/platformer/bosses/boss2_ctrl.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/bosses/birdd_anim_ctrl.hpp"
#include "game/platformer/bosses/boss_kit.hpp"

namespace kc::game {

void Boss2_Ctrl::start() {
  if (Birdd_Anim_Ctrl* bird = m_Birdd_Anim_Ctrl.get()) birdd_trans = &bird->transform();
  // The bird waits 100 units above station 0, so its first flight starts from up there.
  if (Transform* b = birdd_trans.get())
    if (!three_pos_trans.empty() && three_pos_trans[0]) b->set_position(three_pos_trans[0]->position() + Vec3(0, 100, 0));
}

void Boss2_Ctrl::Start_Action(int i) {
  // A repeat of the current station is ignored, even after Stop_Action, which leaves the index as
  // it is.
  if (i == now_three_pos_index) return;
  now_three_pos_index = i;
  // One flight at a time: a new station takes over from wherever the bird is.
  flight_cor_.stop();
  fight_after_flight_ = true;
  flight_cor_ = start_routine(Show_UP());
  ++flights_started_;
  hud_message(scene(), "开始捣乱", 3);
}

Routine Boss2_Ctrl::Show_UP() {
  Transform* b = birdd_trans.get();
  const int i = now_three_pos_index;
  // Without a bird or a valid station the flight is skipped and the fight starts a frame later.
  if (b && i >= 0 && i < static_cast<int>(three_pos_trans.size()) && three_pos_trans[i]) {
    const Vec3 p0 = b->position();
    const Vec3 p1 = three_pos_trans[i]->position();
    float t = 0;
    while (t < 1) {
      // ease_on heads for 1.1 and caps at 1, so the loop ends: 1.1 - t falls from 1.1 to 0.1 in
      // about ln 11 = 2.4 s.
      t = ease_on(t, 1, dt());
      if (!birdd_trans) co_return;
      b->set_position(p0 + (p1 - p0) * t);
      co_await wait_end_of_frame();
    }
  }
  co_await wait_frame();
  if (!fight_after_flight_) co_return;  // calmed on the way
  // A fight begun at the previous station runs on during the flight and is replaced here, so two
  // loops never spawn side by side.
  Action_cor.stop();
  Action_cor = start_routine(Fight_Action());
}

Routine Boss2_Ctrl::Fight_Action() {
  start_fight_action = true;
  for (;;) {
    if (!start_fight_action) {
      co_await wait_frame();
      co_return;
    }
    if (!now_spawn_obj) {
      if (AudioSource* a = object().get_component<AudioSource>()) a->play();
      // Speed 5, damage 3 and a spawn_cube_num of 2.
      now_spawn_obj = spawn_boss_mons(scene(), bullet_obj_prefab, boss0_weapon_spawn_trans, aim_trans, {5, 3, 2});
      shining_cor_.stop();
      shining_cor_ = start_routine(Weapon_Shining(weapon_rend));
    }
    if (now_spawn_obj) {
      // While a monster lives the loop looks again about once a second, so its successor can come
      // up to that much later.
      co_await wait_seconds(1);
      co_await wait_frame();
    } else {
      co_await wait_frame();
    }
  }
}

void Boss2_Ctrl::Stop_Action() {
  // Both must be read before the lines below clear the state they test; they keep the message from
  // showing when there was nothing to calm.
  const bool was_fighting = Action_cor.running() && start_fight_action;
  const bool fight_coming = flight_cor_.running() && fight_after_flight_;
  if (Action_cor.running()) Action_cor.stop();
  fight_after_flight_ = false;
  if (was_fighting || fight_coming) hud_message(scene(), "已消停", 3);
  start_fight_action = false;
  dissolve_mons(now_spawn_obj);
}

KC_REFLECT(Boss2_Ctrl) {
  c.field("three_pos_trans", &Boss2_Ctrl::three_pos_trans)
      .field("birdd_trans", &Boss2_Ctrl::birdd_trans)
      .field("now_three_pos_index", &Boss2_Ctrl::now_three_pos_index)
      .field("m_Birdd_Anim_Ctrl", &Boss2_Ctrl::m_Birdd_Anim_Ctrl)
      .field("aim_trans", &Boss2_Ctrl::aim_trans)
      .field("boss0_weapon_spawn_trans", &Boss2_Ctrl::boss0_weapon_spawn_trans)
      .field("bullet_obj_prefab", &Boss2_Ctrl::bullet_obj_prefab)
      .field("start_fight_action", &Boss2_Ctrl::start_fight_action)
      .field("now_spawn_obj", &Boss2_Ctrl::now_spawn_obj)
      .field("weapon_rend", &Boss2_Ctrl::weapon_rend)
      .property<bool>("flying", [](const Boss2_Ctrl& b) { return b.flying(); }, {})
      .property<bool>("fighting", [](const Boss2_Ctrl& b) { return b.fighting(); }, {})
      .op("Start_Action", &Boss2_Ctrl::Start_Action)
      .op("Stop_Action", &Boss2_Ctrl::Stop_Action);
}

}  // namespace kc::game
