#pragma once
// One keyboard picture of the hub: flies in, shows the keyboard's snapshot
// (or its lock), and breathes while the hub is idle.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class Scene0_Keyboard_Action : public Behaviour {
 public:
  bool can_be_Chosen = false;
  std::string my_keyboard_name;
  Vec3 Init_pos{0};
  Vec3 Aim_pos{0};
  Vec3 init_size{1};

  void awake() override;
  void start() override;

 private:
  Routine Do_Keyboard_Action();
};

}  // namespace kc::game
