#pragma once
// Keys W, A, S and D press the four control pads: up, left, down and right,
// every physics step while held, to the craft the pads steer.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Collision_Btn_Ctrl;

class Key_Pad_Ctrl : public Behaviour {
 public:
  Ref<Collision_Btn_Ctrl> up_pad, left_pad, down_pad, right_pad;

  void fixed_update() override;
};

}  // namespace kc::game
