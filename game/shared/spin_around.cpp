/*
 * Rotates its object by a time-based step each frame and counts whole turns of travel, whichever
 * way it spins.
 */
#include "game/shared/spin_around.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void Spin_Around::update() {
  float step = degrees_per_second * dt();
  transform().rotate(axis, step, Space::Self);
  // The absolute step lets a reversed spin add to the count: 270 degrees forward and 90 back make
  // one turn.
  angle_ += std::fabs(step);
  // One long step can hold several turns: 800 degrees counts two and leaves 80.
  while (angle_ >= 360.0f) {
    angle_ -= 360.0f;
    ++turns_done;
  }
}

KC_REFLECT(Spin_Around) {
  c.field("axis", &Spin_Around::axis)
      .field("degrees_per_second", &Spin_Around::degrees_per_second)
      .field("turns_done", &Spin_Around::turns_done)
      .op("Reverse", &Spin_Around::Reverse)
      .op("Set_Speed", &Spin_Around::Set_Speed);
}

}  // namespace kc::game
