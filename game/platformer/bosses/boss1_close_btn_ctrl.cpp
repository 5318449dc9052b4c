/*
 * A Player contact is passed on to Boss1_Ctrl::Stop_Action, which does nothing unless the first
 * fight is running, so repeated touches have no further effect.
 */
#include "game/platformer/bosses/boss1_close_btn_ctrl.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/bosses/boss1_ctrl.hpp"

namespace kc::game {

void Boss1_Close_Btn_Ctrl::on_collision_enter(const Collision& c) {
  Object* o = c.other.get();
  if (!o || o->tag() != "Player") return;
  if (Boss1_Ctrl* monk = scene().find_instance<Boss1_Ctrl>()) monk->Stop_Action();
}

KC_REFLECT(Boss1_Close_Btn_Ctrl) { (void)c; }

}  // namespace kc::game
