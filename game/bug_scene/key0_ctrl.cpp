/*
 * Blends a key onto a mount over time and then copies the mount's pose on each fixed step.
 */
#include "game/bug_scene/key0_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

// Restarts the glide from the key's present pose. The speed is the inverse of the duration: 2
// takes half a second, 0.5 two seconds, and 0 would never get there.
void Key0_Ctrl::Set_Aim_Tran(Ref<Transform> t, float speed) {
  aim_tran = t;
  action_lerp_spd = speed;
  action_lerp_tim = 0;
}

void Key0_Ctrl::fixed_update() {
  Transform* mount = aim_tran.get();
  if (!mount) return;
  if (action_lerp_tim < 1) {
    action_lerp_tim += dt() * action_lerp_spd;
    const float f = std::min(1.0f, action_lerp_tim);
    // The mount is read afresh on each step, so the key also reaches a moving one.
    transform().set_position_and_rotation(move_toward_fraction(transform().position(), mount->position(), f),
                                          blend_rotation(transform().rotation(), mount->rotation(), f));
  } else {
    transform().set_position_and_rotation(mount->position(), mount->rotation());
  }
}

KC_REFLECT(Key0_Ctrl) {
  c.field("action_lerp_tim", &Key0_Ctrl::action_lerp_tim)
      .field("action_lerp_spd", &Key0_Ctrl::action_lerp_spd)
      .field("aim_tran", &Key0_Ctrl::aim_tran);
}

}  // namespace kc::game
