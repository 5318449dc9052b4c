#pragma once
// Free flight by keys: A and D pitch, W and S turn, the two roll flags roll,
// and the object always moves ahead at its speed.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Fly_Ctrl : public Behaviour {
 public:
  float speed = 0.1f;
  bool left = false, right = false, up = false, down = false;
  bool z_axis_plus = false, z_axis_minus = false;

  void fixed_update() override;
  void Turn_Around(int dir);
};

}  // namespace kc::game
