#pragma once
// The platformer's orbit camera: a rig that follows the robot, turned by
// drags, at a distance the light level sets; a close wide view on some
// platforms, and the flight to the upgrade menu on the robot's back.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class PostEffects;
class Camera;
}  // namespace kc

namespace kc::game {

class Robot_Ctrl;

class Lit_Cam_Ctrl : public Behaviour {
 public:
  Ref<Object> robot_action_ctrl_canvas_obj;
  Ref<PostEffects> volume;
  Ref<Robot_Ctrl> m_Robot_Ctrl;
  Ref<Transform> cam;
  Ref<Transform> cam_menu_pos0;
  Ref<Transform> cam_menu_pos;
  Ref<Transform> dele_root_trans;
  Ref<Transform> dele_transform;
  Ref<Transform> robot_trans;
  Vec2 touchDeltaPosition{0};
  float cam_speed = 4;
  bool look_menu = false;
  bool is_touch_menu = false;
  RoutineHandle cor;
  bool is_Dasha_View = false;
  float cam_local_pos_z_rem = -18;
  RoutineHandle Do_Set_Cam_localpos_cor;
  float touch_menu_tim_count = 0;
  bool can_open_menu = false;
  float field_view_fac_rem = 60;

  void awake() override;
  void start() override;
  void update() override;
  void fixed_update() override;

  void Set_Cam_localpos(float z);
  void Dasha_View(bool is_dw);
  void Close_Menu();

  float field_of_view() const;

 private:
  void handle_touch();
  bool ray_hits_menu(const Vec2& screen_point) const;
  void set_fov(float f);
  Camera* camera() const;
  Routine Do_Set_Cam_localpos(float z);
  Routine Look_Menu();
  Routine Look_Robot();
};

}  // namespace kc::game
