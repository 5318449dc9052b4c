#pragma once
// A magic box: the robot's touch opens its lid and a present flies out and
// drifts into the robot.
#include <string>

#include "engine/core/behaviour.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

class Magic_Box : public Behaviour {
 public:
  Ref<MeshRenderer> rend;
  bool is_open = false;
  std::string my_btn_str;
  Ref<Transform> aim_trans;
  Ref<Object> new_stuff;

  void start() override;
  void on_collision_enter(const Collision& c) override;
  void on_trigger_enter(Object& other) override;

 private:
  void touched_by(Object& other);
  Routine Opening();
  Routine Present();
};

}  // namespace kc::game
