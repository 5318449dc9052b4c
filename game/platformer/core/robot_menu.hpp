#pragma once
// The upgrade menu on the robot's back: the hint on menu platforms, opening
// and closing with the camera's menu view, and the four purchases.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Robot_Ctrl;
class Lit_Cam_Ctrl;

class Robot_Menu : public Behaviour {
 public:
  Ref<Robot_Ctrl> m_Robot_Ctrl;
  Ref<Lit_Cam_Ctrl> m_Cam_Ctrl;
  Ref<Object> info_trans;
  bool is_do_show_info = false;
  Ref<Object> robot_menu_obj;
  std::vector<Ref<Object>> init_open_robot_menu_objs;
  std::vector<Ref<Object>> init_close_robot_menu_objs;
  Ref<UILabel> guangyuanrongliang_buy_txt;
  Ref<UILabel> tiaoyue_buy_txt;
  Ref<UILabel> jinkoubei_txt;
  Ref<UILabel> fangyu_buy_txt;

  void start() override;
  void update() override;

  void Do_Open_Menu();
  void Do_Close_Menu();
  void Buy_Action(std::string item_name);
  void Refresh_Btn_Txt();

  // What an item costs now (for the labels and tests); 0 for unknown names.
  static int price_of(const std::string& item_name);

 private:
  void Judge_Show_Info();
};

}  // namespace kc::game
