/*
 * Rescales the object every frame by a sine of game time, from 0.9 to 1.1 times the size captured
 * at start, so changes never accumulate.
 */
#include "game/platformer/gadgets/pop_action.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void PoP_Action::start() { origin_size = transform().local_scale(); }

void PoP_Action::update() {
  transform().set_local_scale(origin_size * (1.0f + 0.1f * std::sin(10.0f * static_cast<float>(game_time().time))));
}

KC_REFLECT(PoP_Action) { c.field("origin_size", &PoP_Action::origin_size); }

}  // namespace kc::game
