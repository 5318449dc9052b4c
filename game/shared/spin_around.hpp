#pragma once
// Turns its object steadily about an own axis: decoration in several scenes.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class Spin_Around : public Behaviour {
 public:
  Vec3 axis{0, 1, 0};
  float degrees_per_second = 45.0f;
  int turns_done = 0;  // whole turns so far; stays at the largest int once there

  void update() override;
  void Reverse() { degrees_per_second = -degrees_per_second; }
  void Set_Speed(float s) { degrees_per_second = s; }

 private:
  double angle_ = 0;  // degrees into the current turn
};

}  // namespace kc::game
