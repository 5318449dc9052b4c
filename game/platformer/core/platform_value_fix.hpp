#pragma once
// The values every platform of the light platformer carries: what a landing
// may do to it, its first-contact message, its tutorial button and its growth
// under the robot's bullets.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class Platform_Value_Fix : public Behaviour {
 public:
  bool cannot_recolor = false;
  bool cannot_mark_source_platform = false;
  Vec3 my_aim_size{0};
  Vec3 my_max_size{0};
  bool cannnot_continue_add = false;
  bool is_twice_jump_platform = false;
  bool can_open_robot_menu = false;
  std::string stand_on_first_time_show_info_str;
  float hold_time_stand_on_first_time_show_info_str = 5;
  Vec3 my_origin_size{1};
  int now_step = 0;
  bool I_am_btn = false;
  std::string my_btn_str = "nullll";
  bool is_dasha_view = false;

  void awake() override;
  void start() override;
  void on_collision_enter(const Collision& c) override;

  void Add_Size();

 private:
  void take_sizes();
  bool sizes_taken_ = false;
};

}  // namespace kc::game
