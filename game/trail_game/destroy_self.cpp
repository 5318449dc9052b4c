/*
 * Shrinks its object on fixed steps, then zeroes it and queues its removal once.
 */
#include "game/trail_game/destroy_self.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

namespace kc::game {

void Destroy_Self::fixed_update() {
  if (done_) return;
  e += game_time().fixed_delta_time;
  Transform& t = transform();
  const Vec3 s = t.local_scale();
  // Each step scales what the last one left: e of 0.1 keeps 80%, then 0.12 keeps 76% of that.
  t.set_local_scale(s - s * std::min(1.0f, e / kShrink));
  if (e < kShrink) return;
  t.set_local_scale(Vec3(0));
  done_ = true;
  scene().remove(object(), 0.1f);
}

KC_REFLECT(Destroy_Self) { c.field("e", &Destroy_Self::e); }

}  // namespace kc::game
