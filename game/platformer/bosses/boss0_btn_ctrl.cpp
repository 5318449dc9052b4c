/*
 * A touch by the Player wakes the boss and starts a raise routine, which starts one Spawn_Platform
 * routine a second to grow, hold and shrink its platform. The handles of those routines stay in
 * Spawn_Platform_cor_list even after they finish, so a non-empty list means an earlier row has to
 * be cleared first. Raising and cleaning both write the same scales, so each stops the other
 * before it begins.
 */
#include "game/platformer/bosses/boss0_btn_ctrl.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/bosses/boss0_ctrl.hpp"
#include "game/platformer/bosses/boss_kit.hpp"
#include "game/platformer/core/platform_value_fix.hpp"

namespace kc::game {

void Boss0_Btn_Ctrl::start() {
  for (auto& t : temp_platforms_trans)
    if (Transform* p = t.get()) set_platform_shown(p->object(), false);
}

void Boss0_Btn_Ctrl::on_collision_enter(const Collision& c) {
  Object* o = c.other.get();
  if (!o || o->tag() != "Player") return;
  if (Boss0_Ctrl* boss = scene().find_instance<Boss0_Ctrl>()) boss->Start_Action();
  // Both routines are stopped before the new raise, since a cleanup would go on shrinking the new
  // row and a second raise would add its own handles to the same list.
  clean_cor_.stop();
  cor_Spwan_Temp_Platform.stop();
  cor_Spwan_Temp_Platform = start_routine(Spwan_Temp_Platform());
}

void Boss0_Btn_Ctrl::stop_platform_routines() {
  for (auto& h : Spawn_Platform_cor_list) h.stop();
}

int Boss0_Btn_Ctrl::platform_routines_running() const {
  return static_cast<int>(std::count_if(Spawn_Platform_cor_list.begin(), Spawn_Platform_cor_list.end(),
                                        [](const RoutineHandle& h) { return h.running(); }));
}

// The fraction applies to the current scale, not to a saved starting size, so repeated calls with
// a growing f compound. Callers must end with f at 1 to finish the shrink.
void Boss0_Btn_Ctrl::shrink_toward_zero(float f) {
  for (auto& p : temp_platforms_trans)
    if (Transform* tr = p.get()) tr->set_local_scale(move_toward_fraction(tr->local_scale(), Vec3(0), f));
}

void Boss0_Btn_Ctrl::hide_all() {
  for (auto& p : temp_platforms_trans)
    if (Transform* tr = p.get()) {
      set_colliders(tr->object(), false);
      tr->set_local_scale(Vec3(0));
      set_platform_shown(tr->object(), false);
    }
}

Routine Boss0_Btn_Ctrl::Spwan_Temp_Platform() {
  // The old platform routines must stop before the shrink, or they would write scales against it.
  // At 2 * dt the shrink takes about half a second, and min keeps the last step at exactly 1.
  if (!Spawn_Platform_cor_list.empty()) {
    stop_platform_routines();
    Spawn_Platform_cor_list.clear();
    float t = 0;
    while (t < 1) {
      t += 2 * dt();
      shrink_toward_zero(std::min(1.0f, t));
      co_await wait_end_of_frame();
    }
    hide_all();
  }
  const int n_all = static_cast<int>(temp_platforms_trans.size());
  for (int n = 0; n < n_all; ++n) {
    // The hold grows with the index so platforms leave in the order they came. With four platforms
    // the waits passed are 4, 7.5, 11 and 14.5 seconds, and Spawn_Platform adds one more to each.
    Spawn_Platform_cor_list.push_back(start_routine(Spawn_Platform(temp_platforms_trans[n], 3.5f * n + n_all)));
    co_await wait_seconds(1);
  }
  co_await wait_frame();
}

Routine Boss0_Btn_Ctrl::Spawn_Platform(Ref<Transform> trans, float wait_tim) {
  Transform* tr = trans.get();
  if (!tr) co_return;
  const Vec3 full = platform_full_size(*tr);
  tr->set_local_scale(Vec3(0));
  set_platform_shown(tr->object(), true);
  float t = 0;
  while (t < 1) {
    t = ease_on(t, 2, dt());
    // tr is a raw pointer kept across waits, so the Ref is tested again after each wait and before
    // tr is used.
    if (!trans) co_return;
    tr->set_local_scale(move_toward_fraction(tr->local_scale(), full, t));
    co_await wait_end_of_frame();
  }
  co_await wait_seconds(wait_tim + 1);
  if (!trans) co_return;
  // Colliders go off before the shrink starts, so a vanishing platform no longer carries anything.
  set_colliders(tr->object(), false);
  t = 0;
  while (t < 1) {
    t = ease_on(t, 2, dt());
    tr->set_local_scale(move_toward_fraction(tr->local_scale(), Vec3(0), t));
    co_await wait_end_of_frame();
    if (!trans) co_return;
  }
  tr->set_local_scale(Vec3(0));
  set_platform_shown(tr->object(), false);
}

void Boss0_Btn_Ctrl::Do_Clean_Platform() {
  clean_cor_.stop();
  clean_cor_ = start_routine(Clean_Platform());
}

Routine Boss0_Btn_Ctrl::Clean_Platform() {
  // The raise has to stop first, or it would push new platform routines after the list has been
  // cleared.
  cor_Spwan_Temp_Platform.stop();
  if (Spawn_Platform_cor_list.empty()) {
    co_await wait_end_of_frame();
    co_return;
  }
  stop_platform_routines();
  Spawn_Platform_cor_list.clear();
  float t = 0;
  while (t < 1) {
    t += 2 * dt();
    shrink_toward_zero(std::min(1.0f, t));
    co_await wait_end_of_frame();
  }
  hide_all();
  co_await wait_end_of_frame();
}

// Platforms keep the size they have at this moment. The handles stay in the list, so a later touch
// or Do_Clean_Platform still shrinks the row.
void Boss0_Btn_Ctrl::Stop_Action() { stop_platform_routines(); }

KC_REFLECT(Boss0_Btn_Ctrl) {
  c.field("temp_platforms_trans", &Boss0_Btn_Ctrl::temp_platforms_trans)
      .property<int>("platform_routines_running", [](const Boss0_Btn_Ctrl& b) { return b.platform_routines_running(); }, {})
      .property<bool>("raising", [](const Boss0_Btn_Ctrl& b) { return b.raising(); }, {})
      .op("Do_Clean_Platform", &Boss0_Btn_Ctrl::Do_Clean_Platform)
      .op("Stop_Action", &Boss0_Btn_Ctrl::Stop_Action);
}

}  // namespace kc::game
