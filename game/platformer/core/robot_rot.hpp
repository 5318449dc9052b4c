#pragma once
// The robot's quarter turn, played in 18 steps of 5 degrees; on a platform
// the camera turns along when the scene asks for it.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Robot_Ctrl;

class Robot_Rot : public Behaviour {
 public:
  Ref<Robot_Ctrl> m_Robot_Ctrl;
  Ref<Transform> cam_dele_trans;
  Ref<Transform> cam_trans;

  void start() override;
  void Turn_Around(bool right);

 private:
  Routine Rot_Motion(bool right);
};

}  // namespace kc::game
