#pragma once
// The level's square view: its viewport, and during play the camera root
// following the cube, backing off a little while the cube rolls.
#include "engine/core/behaviour.hpp"
#include "engine/render/camera.hpp"

namespace kc::game {

class Touch_Ctrl;

class Cam_Ctrl : public Behaviour {
 public:
  Ref<Camera> cam;
  Ref<Transform> cam_trans_parent;
  Ref<Transform> cam_trans;
  float cam_pos_height = 1.0f;
  Ref<Transform> cube_trans;
  float cam_pos_forward = -10.0f;
  Ref<Touch_Ctrl> m_Touch_Ctrl;
  bool is_cam_forward_motion = false;
  float cam_forward_motion_finished_tim = 0;
  bool can_cam_action = false;

  void start() override;
  void update() override;
  void Do_Cam_Height_Pos_Action();

 private:
  Routine Cam_Height_Pos_Action();
};

}  // namespace kc::game
