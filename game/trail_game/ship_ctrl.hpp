#pragma once
// The craft: flies straight ahead at a fixed speed and turns by the command
// of the control pads, one physics step per command.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class Ship_Ctrl : public Behaviour {
 public:
  Ref<Transform> ship_tran;
  bool start_act = false;
  bool has_Record_And_Replay = true;
  Color ship_color{1, 1, 1, 1};
  int btn_state = 0;

  static constexpr float kTurnRate = 30;  // degrees per second
  static constexpr float kSpeed = 5;      // world units per second

  void start() override;
  void fixed_update() override;

  void Start_Action();
  void Ctrl(std::string btn_name);
};

}  // namespace kc::game
