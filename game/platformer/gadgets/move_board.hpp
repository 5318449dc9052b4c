#pragma once
// A board that travels back and forth between two points and holds still
// while the robot stands on it.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Move_Board : public Behaviour {
 public:
  Ref<Transform> pos0_trans, pos1_trans;
  float speed_fac = 1;
  bool cannot_move = false;
  RoutineHandle cor;
  bool is_on_my_platform = false;

  void start() override;
  void on_enable() override;
  void on_collision_stay(const Collision& c) override;
  void on_collision_enter(const Collision& c) override;

 private:
  Routine Do_Move_Action();
  void place(float p);
};

}  // namespace kc::game
