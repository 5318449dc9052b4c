#pragma once
// A board the robot may stand on for a few seconds: it counts down on the
// HUD and lets the robot fall through when the time is up.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Robot_Ctrl;
class User_Info_Canvas;

class Time_Board : public Behaviour {
 public:
  float time = 3;
  float tim = 0;
  RoutineHandle cor;
  Ref<Robot_Ctrl> m_Robot_Ctrl;
  int int_tim = 0;
  Ref<User_Info_Canvas> m_User_Info_Canvas;
  bool is_on_platform = false;

  void start() override;
  void on_collision_enter(const Collision& c) override;
  void on_collision_exit(const Collision& c) override;

  bool counting() const { return cor.running(); }

 private:
  Routine Resett();
  Routine Judge_Tim();
  void refill();
  RoutineHandle leave_cor_;
};

}  // namespace kc::game
