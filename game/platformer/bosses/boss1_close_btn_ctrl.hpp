#pragma once
// Boss 1's close plate: ends the first phase and opens the monk to shots.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Boss1_Close_Btn_Ctrl : public Behaviour {
 public:
  void on_collision_enter(const Collision& c) override;
};

}  // namespace kc::game
