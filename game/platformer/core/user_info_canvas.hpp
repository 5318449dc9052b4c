#pragma once
// The platformer's HUD: the message line, the coins and the information
// panel opened while the camera looks at the upgrade menu.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class User_Info_Canvas : public Behaviour {
 public:
  Ref<UILabel> temp_coin_num_txt;
  Ref<UILabel> coin_num_txt;
  Ref<UILabel> user_info_txt;
  Ref<UILabel> ill_state_txt;
  Ref<UILabel> special_info_txt;
  int now_icon_num = 0;
  bool now_is_open = false;
  RoutineHandle Temp_Show_Icon_Num_cor;
  RoutineHandle Show_Special_Info_cor;
  int left_right_count = 0;
  int jump_back_count = 0;

  void start() override;

  void Special_Info(std::string str, float last_tim);
  void User_Icon(int add_num);
  void User_Info(bool do_open);
  void Ill_State(int state_type);
  void Reduce_Ill_State();

 private:
  Routine Temp_Show_Icon_Num();
  Routine Show_Special_Info(float last_tim);
  void show_coins();
  void refresh_ill_state();
};

}  // namespace kc::game
