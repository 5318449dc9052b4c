#pragma once
// The platformer's tutorial: button platforms show hints and unlock panels,
// and the unlock buttons store each ability and switch it on at once.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace kc::game {

class Init_Tur_Manager : public Behaviour {
 public:
  std::vector<Ref<Object>> has_active_ctrl_btns;
  std::vector<Ref<Object>> turn_robot_and_cam_ctrl_tur_objs;
  Ref<Object> active_ctrl_btns_menu;
  Ref<Object> cam_ctrl_tur_txt;
  Ref<Object> active_gun_menu;
  Ref<Object> active_can_shot_platform_menu;
  Ref<Object> active_jump_twice_menu;

  void start() override;
  void Platform_Btn_Action(std::string str);
  void Active_Data_Save(std::string str);
};

}  // namespace kc::game
