/*
 * Runs an object's whole short life: start() launches Pop_Out, which eases the scale to full size
 * and hands over to Shrink_Die, which waits, shrinks the object and removes it.
 */
#include "game/keyboard_game/level/zao_lian_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

namespace kc::game {

void Zao_Lian_Ctrl::start() { start_routine(Pop_Out()); }

Routine Zao_Lian_Ctrl::Pop_Out() {
  float timer = 1.0f;
  while (timer > 0) {
    transform().set_local_scale(move_toward_fraction(transform().local_scale(), Vec3(1), 15.0f * dt()));
    timer -= dt();
    co_await wait_frame();
  }
  transform().set_local_scale(Vec3(1));
  start_routine(Shrink_Die());
}

Routine Zao_Lian_Ctrl::Shrink_Die() {
  co_await wait_seconds(2);
  float timer = 0.5f;
  while (timer > 0) {
    // The scale starts at 2 * 0.5 = 1, so the shrink follows on without a jump.
    transform().set_local_scale(Vec3(2.0f * timer));
    timer -= dt();
    co_await wait_frame();
  }
  scene().remove(object());
}

KC_REFLECT(Zao_Lian_Ctrl) {}

}  // namespace kc::game
