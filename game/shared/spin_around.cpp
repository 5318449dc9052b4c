#include "game/shared/spin_around.hpp"

#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void Spin_Around::update() {
  const double step = static_cast<double>(degrees_per_second) * dt();
  if (!std::isfinite(step)) return;  // an infinite speed has no angle to turn to
  // Whole turns change nothing on screen, and a huge angle would swamp the
  // float the transform works in: turn by what is left of a whole turn.
  transform().rotate(axis, static_cast<float>(std::fmod(step, 360.0)), Space::Self);
  // Counted by division, not by taking 360 away until below it: subtracting
  // from a huge angle changes nothing and would never end.
  const double total = angle_ + std::fabs(step);
  const double whole = std::floor(total / 360.0);
  angle_ = total - whole * 360.0;
  const double room = static_cast<double>(std::numeric_limits<int>::max()) - turns_done;
  turns_done = whole >= room ? std::numeric_limits<int>::max() : turns_done + static_cast<int>(whole);
}

KC_REFLECT(Spin_Around) {
  c.field("axis", &Spin_Around::axis)
      .field("degrees_per_second", &Spin_Around::degrees_per_second)
      .field("turns_done", &Spin_Around::turns_done)
      .op("Reverse", &Spin_Around::Reverse)
      .op("Set_Speed", &Spin_Around::Set_Speed);
}

}  // namespace kc::game
