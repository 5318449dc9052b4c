#pragma once
// A board that counts as pressed once the robot stands on it; a switching
// board then carries the robot over to its partner's place while the partner
// dips away and takes the old one.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class Robot_Ctrl;

class Button_Board : public Behaviour {
 public:
  Ref<Object> canvas_obj;
  bool is_switched_board_pos = false;
  bool do_switch_pos = false;
  Ref<Transform> switch_aim_trans;
  Vec3 pos0{0};
  RoutineHandle cor;
  Ref<Robot_Ctrl> m_Robot_Ctrl;
  bool is_ok = false;

  void start() override;
  void on_collision_enter(const Collision& c) override;
  void on_collision_exit(const Collision& c) override;

  bool riding() const { return ride_cor_.running(); }

 private:
  Routine Resett();
  Routine Switch_Pos_Action();
  void begin_ride();
  Button_Board* partner() const;
  RoutineHandle ride_cor_;
};

}  // namespace kc::game
