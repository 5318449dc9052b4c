/*
 * Turns held keys and the roll flags into rotations about the object's own axes, then moves it
 * along its new forward direction.
 */
#include "game/trail_game/fly_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void Fly_Ctrl::Turn_Around(int dir) {
  // One flag at most stays set; a dir outside 0 to 5 clears all six.
  left = dir == 0;
  right = dir == 1;
  up = dir == 2;
  down = dir == 3;
  z_axis_plus = dir == 4;
  z_axis_minus = dir == 5;
}

void Fly_Ctrl::fixed_update() {
  const float step = game_time().fixed_delta_time;
  // Times 60 makes the values amounts per 60th of a second: at a step of 0.02 and speed 0.1, a is
  // 1.1 * 0.02 * 60 = 1.32.
  const float a = (speed + 1) * step * 60;
  Transform& t = transform();
  const Input& in = input();
  if (in.key("A")) t.rotate(kRight, -a, Space::Self);
  if (in.key("D")) t.rotate(kRight, a, Space::Self);
  if (in.key("W")) t.rotate(kUp, -a, Space::Self);
  if (in.key("S")) t.rotate(kUp, a, Space::Self);
  if (z_axis_plus) t.rotate(kForward, a * 1.2f, Space::Self);
  if (z_axis_minus) t.rotate(kForward, -a * 1.2f, Space::Self);
  t.set_position(t.position() + t.forward() * (speed * step * 60));
}

KC_REFLECT(Fly_Ctrl) {
  c.field("speed", &Fly_Ctrl::speed)
      .field("left", &Fly_Ctrl::left)
      .field("right", &Fly_Ctrl::right)
      .field("up", &Fly_Ctrl::up)
      .field("down", &Fly_Ctrl::down)
      .field("z_axis_plus", &Fly_Ctrl::z_axis_plus)
      .field("z_axis_minus", &Fly_Ctrl::z_axis_minus)
      .op("Turn_Around", &Fly_Ctrl::Turn_Around);
}

}  // namespace kc::game
