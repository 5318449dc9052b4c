#pragma once
// A control pad: while the object tagged "leg" stands in it, it sends its own
// name as the turn command, every physics step.
#include <string>

#include "engine/core/behaviour.hpp"

namespace kc::game {

class Ship_Ctrl;

class Collision_Btn_Ctrl : public Behaviour {
 public:
  Ref<Ship_Ctrl> shipCtrl;
  std::string my_btn_name;

  void start() override;
  void on_trigger_stay(Object& other) override;
  void on_collision_stay(const Collision& c) override;

  // The craft the command goes to: the recorder's current hero when there is
  // one (the craft found at start may long be a replayed pre-hero).
  Ship_Ctrl* steered() const;
  void Press(Object& other);
};

}  // namespace kc::game
