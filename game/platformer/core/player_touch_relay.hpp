#pragma once
// Forwards the robot's touch of its object (a contact or an overlap) to
// bindings: how a checkpoint gate or a key is reached by playing.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/scene/binding.hpp"

namespace kc::game {

class Player_Touch_Relay : public Behaviour {
 public:
  std::vector<Binding> on_touch;
  bool once = true;
  bool fired = false;

  void on_collision_enter(const Collision& c) override;
  void on_trigger_enter(Object& other) override;

 private:
  void touched(Object& other);
};

}  // namespace kc::game
