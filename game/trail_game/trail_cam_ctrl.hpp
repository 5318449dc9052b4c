#pragma once
// The trail scene's camera: a pivot on the hero turned by one-finger drags
// (pitch limited, the goal point kept above a minimum height), the camera
// eased toward the goal on the pivot, and two scripted motions that frame a
// given craft instead.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Trail_Cam_Ctrl : public Behaviour {
 public:
  bool cannot_player_control = false;
  Ref<Transform> hero_trans;
  Ref<Transform> cam_trans;
  Ref<Transform> cam_dele_root;
  Ref<Transform> cam_dele_trans;
  float cam_dele_trans_local_pos_z = 0;
  float screen_scal_factor = 0;
  int motion_type = -1;

  static constexpr float kMinHeight = 3;

  void start() override;
  void update() override;

  void Is_Touch_Slider(bool indeed_touch_slider);
  void Set_cam_dele_root_euler(Vec3 euler);
  // The two scripted motions; a new one stops the one running.
  void Cam_Motion_For_Spawn_New_Monster(Ref<Transform> aim_trans);
  void Cam_Motion_For_Finish_A_Monster(Ref<Transform> aim_trans);
  bool scripted_motion_running() const { return motion_cor_.running(); }

 private:
  Routine scripted_motion(Ref<Transform> aim_trans, int type);
  void play_motion(float unscaled_dt);
  void ease_camera(float unscaled_dt);
  float goal_height() const;
  RoutineHandle motion_cor_;
};

}  // namespace kc::game
