/*
 * The Player's first contact brings the monk in and raises the platforms one second apart.
 * has_spawned makes this a single event, and there is no hold or shrink step, so the platforms
 * stay up for the rest of the fight.
 */
#include "game/platformer/bosses/boss1_open_btn_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/bosses/boss1_ctrl.hpp"
#include "game/platformer/bosses/boss_kit.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/platform_value_fix.hpp"

namespace kc::game {

void Boss1_Open_Btn_Ctrl::start() {
  for (auto& t : temp_platforms_trans)
    if (Transform* p = t.get()) set_platform_shown(p->object(), false);
  // Either saved flag is enough to remove the plate. finish_boss1 is written by the entry plate in
  // Boss2_Btn_Ctrl, so reaching that plate retires this one from its next start on.
  if (lit_prefs::flag("finish_boss2") || lit_prefs::flag("finish_boss1")) object().set_active(false);
}

void Boss1_Open_Btn_Ctrl::on_collision_enter(const Collision& c) {
  Object* o = c.other.get();
  if (has_spawned || !o || o->tag() != "Player") return;
  if (Boss1_Ctrl* monk = scene().find_instance<Boss1_Ctrl>()) monk->Start_Action();
  raise_cor_ = start_routine(Spwan_Temp_Platform());
}

Routine Boss1_Open_Btn_Ctrl::Spwan_Temp_Platform() {
  has_spawned = true;
  for (auto& t : temp_platforms_trans) {
    if (Transform* p = t.get()) {
      // Only platforms with a Platform_Value_Fix grow from nothing; others appear at full size
      // straight away. Empty entries still use up their second.
      if (p->object().get_component<Platform_Value_Fix>()) start_routine(Spawn_Platform(t));
      else set_platform_shown(p->object(), true);
    }
    co_await wait_seconds(1);
  }
  co_await wait_frame();
}

Routine Boss1_Open_Btn_Ctrl::Spawn_Platform(Ref<Transform> trans) {
  Transform* tr = trans.get();
  if (!tr) co_return;
  const Vec3 full = platform_full_size(*tr);
  tr->set_local_scale(Vec3(0));
  set_platform_shown(tr->object(), true);
  float t = 0;
  while (t < 1) {
    t = ease_on(t, 2, dt());
    // The object may have gone during the wait, and tr would then point at nothing.
    if (!trans) co_return;
    tr->set_local_scale(move_toward_fraction(tr->local_scale(), full, t));
    co_await wait_end_of_frame();
  }
}

KC_REFLECT(Boss1_Open_Btn_Ctrl) {
  c.field("temp_platforms_trans", &Boss1_Open_Btn_Ctrl::temp_platforms_trans)
      .field("has_spawned", &Boss1_Open_Btn_Ctrl::has_spawned);
}

}  // namespace kc::game
