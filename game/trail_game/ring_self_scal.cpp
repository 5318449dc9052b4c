/*
 * Shrinks its object to 0.01 on awake and, at the first enable, grows it back to its stored size
 * over about half a second.
 */
#include "game/trail_game/ring_self_scal.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

namespace kc::game {

void Ring_Self_Scal::awake() {
  init_size = transform().local_scale();
  transform().set_local_scale(Vec3(0.01f));
}

void Ring_Self_Scal::on_enable() {
  // The flag stays set, so switching the object on again starts no second growth.
  if (growing_) return;
  growing_ = true;
  start_routine(Scal_In());
}

Routine Ring_Self_Scal::Scal_In() {
  float t = 0;
  while (t < 0.5f) {
    t += dt();
    transform().set_local_scale(move_toward_fraction(transform().local_scale(), init_size, std::min(1.0f, t / 0.5f)));
    co_await wait_frame();
  }
  transform().set_local_scale(init_size);
  scene().remove(*this);
}

KC_REFLECT(Ring_Self_Scal) { c.field("init_size", &Ring_Self_Scal::init_size); }

}  // namespace kc::game
