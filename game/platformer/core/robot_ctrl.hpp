#pragma once
// The platformer's robot: charged jumps along its facing, landings that mark
// and hold platforms, quarter turns, and the light count that every jump
// spends and that lights the whole scene.
#include <array>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class Rigidbody;
class MeshRenderer;
class RichText3D;
class Animator;
class Light;
}  // namespace kc

namespace kc::game {

class Robot_Rot;
class Lit_Cam_Ctrl;
class Platform_Value_Fix;

class Robot_Ctrl : public Behaviour {
 public:
  bool can_jump_twice = false;
  float cam_speed = 0;
  int health_num = 30;
  // Said as the fog closes over a robot whose light ran out.
  static constexpr const char* kOutOfLight = "光源耗尽!\n回到起点重新出发，已解锁的能力会保留";
  int base_full_health_num = 30;
  bool do_jump = false;
  bool is_touch_down = false;
  float touch_time = 0;
  Ref<Rigidbody> rig;
  bool is_on_platform = false;
  bool is_on_menu_platform = false;
  Ref<Transform> locate_anchor_trans;
  Ref<Transform> cam_dele_trans;
  Ref<MeshRenderer> p_i_rend1, p_i_rend2, p_i_rend3;
  Ref<RichText3D> text_mesh;
  Ref<MeshRenderer> power_indic_board_rend;
  Color power_indic_board_rend_clr0{0.15f, 0.15f, 0.18f, 1};
  Color power_indic_board_rend_clr1{0.2f, 0.7f, 1, 1};
  Color power_indic_board_rend_clr2{1, 0.95f, 0.4f, 1};
  Ref<Animator> m_animator;
  Vec3 source_platform_pos{0};
  int fire_times = 0;
  Color already_hit_platform_clr{1, 0.85f, 0.4f, 1};
  Ref<Transform> pre_land_trans;
  Ref<Transform> now_land_trans;
  Vec3 now_land_pos{0};
  int robot_rot_degree_num = 0;
  int robot_onplatform_rot_degree_num = 0;
  Ref<Robot_Rot> m_Robot_Rot;
  Ref<Transform> cam_dele_root_trans;
  Ref<Lit_Cam_Ctrl> m_Cam_Ctrl;
  bool do_onplatform_cam_rot_reset = false;
  Color power_indic_board_rend_clr_rem{0, 0, 0, 1};
  Ref<Transform> cam_trans;
  Ref<Object> init_boss0_grid_obj;
  Ref<Object> robot_action_ctrl_canvas_trans;
  Ref<Platform_Value_Fix> m_twice_jump_active_box_Platform_Value_Fix;
  std::array<Ref<Transform>, 2> chang_eyes_trans;
  float jump_power_fac = 1.3f;
  int now_my_max_touch_time = 400;
  int can_jump_times = 1;
  Ref<Platform_Value_Fix> now_menu_board_Platform_Value_Fix;
  Ref<Transform> lock_pose_land_trans_rem;
  Vec3 lock_pose_land_trans_pos{0};
  float now_lit_strength = 0;
  RoutineHandle Health_Manager_cor;
  Ref<Light> lit;

  // Material properties the robot writes.
  inline static const char* kBoardColor = "Color_5B0A4C84";
  inline static const char* kBarFill = "Vector2_70F5761C";
  inline static const char* kPlatformColor = "Color_51AC160A";

  void awake() override;
  void start() override;
  void update() override;
  void fixed_update() override;
  void on_collision_enter(const Collision& c) override;
  void on_collision_exit(const Collision& c) override;

  // Controls.
  void Jump_Action(bool finger_up);
  void Turn_Around(bool right);
  void Power_indic_can_jump_is_not_black_clr(bool can_fire);

  // The light count.
  void Power_Increace(int add_numm);
  void Add_Or_Minus_Lit(int add_numm);
  void Reset_Health();
  int full_health_num() const;

  // Routines still running, for tests and the console.
  int power_indicators_running() const;

 private:
  bool Jump_Judge();  // true when a jump left this step
  void land_on(Object& platform);
  void set_bars(float f1, float f2, float f3);
  void set_board(const Color& c);
  void play(const char* state);
  void show_count();
  bool platform_still_touched(Object*& platform) const;
  Routine Power_Indicator();
  Routine Land_Motion_Manager(Ref<Transform> platform);
  Routine Locate_Anchor_Motion();
  Routine Power_Num_Anim(bool is_add);
  Routine Health_Manager();
  Routine Init_Lit();

  std::vector<RoutineHandle> indicators_;
  std::vector<Ref<Object>> touching_platforms_;
};

}  // namespace kc::game
