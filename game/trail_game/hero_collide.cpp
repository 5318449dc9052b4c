/*
 * Turns the first contact of a craft into the outcome of its try. Collisions and triggers both go
 * to Contact_Begins, which picks one of two routines by looking the touched object up in
 * my_target_objs. Each routine waits two frames, checks that Record_And_Replay still runs the try,
 * notes the step reached and asks it to save or to relive.
 */
#include "game/trail_game/hero_collide.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/trail_game/destroy_self.hpp"
#include "game/trail_game/trail_ctrl.hpp"
#include "game/trail_game/record_and_replay.hpp"
#include "game/trail_game/ship_ctrl.hpp"

namespace kc::game {

void Hero_Collide::start() {
  m_Record_And_Replay = scene().find_instance<Record_And_Replay>();
  m_Ship_Ctrl = object().get_component<Ship_Ctrl>();
  invoke([this] { Become_Hero(); }, kGrace);
}

void Hero_Collide::on_collision_enter(const Collision& c) {
  if (c.other) Contact_Begins(*c.other);
}

void Hero_Collide::on_trigger_enter(Object& other) { Contact_Begins(other); }

void Hero_Collide::Contact_Begins(Object& other) {
  if (is_hit_sth) return;
  // Set before the is_hero test, so a touch during the grace period uses up the contact too: later
  // touches are ignored until Record_And_Replay clears the flag.
  is_hit_sth = true;
  if (!is_hero) return;
  const bool target = std::any_of(my_target_objs.begin(), my_target_objs.end(),
                                  [&](const Ref<Object>& t) { return t.get() == &other; });
  if (target) {
    start_routine(Do_Hit_Target(&other));
    return;
  }
  if (Ship_Ctrl* ship = m_Ship_Ctrl.get()) ship->start_act = false;
  start_routine(Do_Is_Dead());
}

// The first outcome of a try wins: after the two frames, an outcome that
// finds the try already ended does nothing, and its target stays.
Routine Hero_Collide::Do_Hit_Target(Ref<Object> target) {
  co_await wait_end_of_frame();
  co_await wait_end_of_frame();
  Record_And_Replay* rec = m_Record_And_Replay.get();
  if (!rec || !rec->start_react) co_return;
  if (Object* t = target.get(); t && !t->get_component<Destroy_Self>()) t->add_component<Destroy_Self>();
  // Noted before the call below, whose rewind counts do_step down again.
  stuck_step_num_rem = rec->do_step;
  rec->Finish_Misson_And_Save_As_Pre_Hero();
}

Routine Hero_Collide::Do_Is_Dead() {
  co_await wait_end_of_frame();
  co_await wait_end_of_frame();
  Record_And_Replay* rec = m_Record_And_Replay.get();
  if (!rec || !rec->start_react) co_return;
  stuck_step_num_rem = rec->do_step;
  // Cleared first, which ends the replay loop and makes a second outcome waiting on its frames
  // return.
  rec->start_react = false;
  rec->Relive();
}

KC_REFLECT(Hero_Collide) {
  c.field("m_Record_And_Replay", &Hero_Collide::m_Record_And_Replay)
      .field("m_Trail_Ctrl", &Hero_Collide::m_Trail_Ctrl)
      .field("is_hero", &Hero_Collide::is_hero)
      .field("is_hit_sth", &Hero_Collide::is_hit_sth)
      .field("stuck_step_num_rem", &Hero_Collide::stuck_step_num_rem)
      .field("m_Ship_Ctrl", &Hero_Collide::m_Ship_Ctrl)
      .field("my_target_objs", &Hero_Collide::my_target_objs);
}

}  // namespace kc::game
