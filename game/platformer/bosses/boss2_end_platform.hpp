#pragma once
// The end of boss 2's area: stores the pass, opens the seal elsewhere and
// holds the robot still on it for two seconds.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Robot_Ctrl;

class Boss2_End_Platform : public Behaviour {
 public:
  Ref<Robot_Ctrl> m_Robot_Ctrl;
  Ref<Object> boss0_grid_obj;

  void on_collision_enter(const Collision& c) override;
  void ReActive_Player_Ctrl();

  bool reacted() const { return reacted_; }

 private:
  bool reacted_ = false;
};

}  // namespace kc::game
