#pragma once
// The keyboard swap panel of the level's start panel: which keyboard is
// played, the previous and next opened keyboards, a new one when offered,
// and the reload of the level behind a growing mask.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Keyboard_Manager : public Behaviour {
 public:
  Ref<UIButton> new_keyboard_btn;
  Ref<UIButton> pre_keyboard_btn;
  Ref<UILabel> pre_keyboard_btn_text;
  Ref<UIButton> next_keyboard_btn;
  Ref<UILabel> next_keyboard_btn_text;
  Ref<UIButton> start_btn;
  Ref<UILabel> start_btn_text;
  std::string pre_keyboard_num_str;
  std::string next_keyboard_num_str;
  int keyboard_num_total = 0;
  Ref<Transform> mask_panel_trans;

  void start() override;
  void New_Keyboard();
  void Switch_Keyboard(bool is_pre_keyboard);

  // The label of a button that leads nowhere.
  inline static const std::string kNone = "无";

 private:
  void Check_New_Keyboard();
  Routine Do_Switch_Mask_Panel();
  bool switching_ = false;
};

}  // namespace kc::game
