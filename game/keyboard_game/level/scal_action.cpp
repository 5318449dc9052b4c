/*
 * Eases an object's scale toward zero or aim_size, one step per frame, in a single routine. Both
 * start() and Do_Scal launch that routine; a Do_Scal call during a run only rewrites the target
 * and the end flags, which the routine reads afresh. When the run ends, those flags decide whether
 * the object, the script or neither is removed.
 */
#include "game/keyboard_game/level/scal_action.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void Scal_Action::start() {
  if (!scal_big_when_start) return;
  transform().set_local_scale(Vec3(0));
  is_doing_scal = true;
  start_routine(Scal());
}

void Scal_Action::Do_Scal(bool scal_zero, bool des_obj, bool des_script) {
  if (!object().active_in_hierarchy()) return;
  is_scal_zero = scal_zero;
  des_obj_when_finished = des_obj;
  des_script_when_finished = des_script;
  // A running scaling just heads for the new target.
  if (is_doing_scal) return;
  is_doing_scal = true;
  start_routine(Scal());
}

Routine Scal_Action::Scal() {
  is_doing_scal = true;
  float t = 0;
  for (;;) {
    t = std::min(1.0f, t + dt() * action_speed);
    Vec3 target = is_scal_zero ? Vec3(0) : aim_size;
    Vec3 s = transform().local_scale();
    // Each step covers the share t of the distance still left, so t = 1 lands exactly on the
    // target whatever the frame times were.
    transform().set_local_scale(s + (target - s) * t);
    co_await wait_frame();
    if (t >= 1.0f) break;
  }
  // Removing the object wins when both flags are set.
  if (des_obj_when_finished) scene().remove(object());
  else if (des_script_when_finished) scene().remove(*this);
  is_doing_scal = false;
}

Scal_Action& scal_action_of(Object& o) {
  if (auto* s = o.get_component<Scal_Action>()) return *s;
  return *o.add_component<Scal_Action>();
}

KC_REFLECT(Scal_Action) {
  c.field("des_script_when_finished", &Scal_Action::des_script_when_finished)
      .field("des_obj_when_finished", &Scal_Action::des_obj_when_finished)
      .field("scal_big_when_start", &Scal_Action::scal_big_when_start)
      .field("is_scal_zero", &Scal_Action::is_scal_zero)
      .field("aim_size", &Scal_Action::aim_size)
      .field("is_doing_scal", &Scal_Action::is_doing_scal)
      .field("action_speed", &Scal_Action::action_speed)
      .op("Do_Scal", &Scal_Action::Do_Scal);
}

}  // namespace kc::game
