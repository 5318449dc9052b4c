#pragma once
// The end of boss 0's climb: the second key the first time, then the fight
// stops and the picture wall is built.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Boss0_End_Platform : public Behaviour {
 public:
  bool is_finish = false;
  Ref<Object> key_obj;
  Ref<Object> ctrl_ui_obj;
  Ref<Object> back_btn_obj;

  void start() override;
  void on_collision_enter(const Collision& c) override;
};

}  // namespace kc::game
