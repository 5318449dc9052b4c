#pragma once
// The key that glides onto a mount point and then rides on it.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Key0_Ctrl : public Behaviour {
 public:
  float action_lerp_tim = 0;
  float action_lerp_spd = 1;
  Ref<Transform> aim_tran;

  void fixed_update() override;
  void Set_Aim_Tran(Ref<Transform> t, float speed);
};

}  // namespace kc::game
