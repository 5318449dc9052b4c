#pragma once
// The bug camera: a pivot that sits on the target and takes the swipes, and a
// root that trails the pivot every physics step with the camera on it.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class New_Cam_Ctrl : public Behaviour {
 public:
  Ref<Transform> cam_tran;
  Ref<Transform> target;
  Ref<Transform> aim_root;
  Ref<Transform> aim_root_dele;
  float screen_fac = 1;
  bool can_cam_ctrl = true;
  float action_lerp_tim = 0;

  static constexpr float kMaxPitch = 65;

  void start() override { Init(); }
  void update() override { Follow_Bug(); }
  void fixed_update() override { Cam_Lerp_Pos_Rot(); }

  void Init();
  void Set_Cam_Target(Ref<Transform> targett);
  void Follow_Bug();
  void Cam_Lerp_Pos_Rot();
  // An angle over 180 counts as 0; the result is clamped to min..max.
  static float ClamAngle(float angle, float min, float max);

 private:
  void place_pivot(Transform& pivot, const Transform& aim);
  void orbit(Transform& pivot);
};

}  // namespace kc::game
