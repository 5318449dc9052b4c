#pragma once
// The pop animation: grows an object from zero or shrinks it to zero over
// 1 / action_speed seconds, then can remove the object or itself.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class Scal_Action : public Behaviour {
 public:
  bool des_script_when_finished = false;
  bool des_obj_when_finished = false;
  bool scal_big_when_start = false;
  bool is_scal_zero = false;
  Vec3 aim_size{1, 1, 1};
  bool is_doing_scal = false;
  float action_speed = 1.0f;

  void start() override;
  void Do_Scal(bool scal_zero, bool des_obj, bool des_script);

 private:
  Routine Scal();
};

// The object's Scal_Action, added when it has none.
Scal_Action& scal_action_of(Object& o);

}  // namespace kc::game
