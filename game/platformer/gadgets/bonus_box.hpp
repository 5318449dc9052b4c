#pragma once
// A bonus box: flung away spinning, it homes in on the robot and shrinks
// away once it reaches it.
#include "engine/core/behaviour.hpp"

namespace kc {
class Rigidbody;
}

namespace kc::game {

class Bonus_Box : public Behaviour {
 public:
  Ref<Rigidbody> rig;
  Ref<Transform> aim_trans;
  bool can_hit = false;
  bool do_des = false;

  void start() override;
  void update() override;
  void on_trigger_enter(Object& other) override;

 private:
  Routine Des();
};

}  // namespace kc::game
