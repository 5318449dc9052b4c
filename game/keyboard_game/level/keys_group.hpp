#pragma once
// The level's 83 loose keys: builds them into their slots, moves the point
// they swarm around and tints them in shifting colours.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

class Touch_Ctrl;

class Keys_Group : public Behaviour {
 public:
  Ref<Object> key0_obj;
  std::vector<Ref<Object>> from_left_to_right_keys_objs;  // keys 72..82
  Ref<Object> key_root_obj;
  Ref<Object> keys_pos_obj;
  Ref<Transform> key_focus_root_trans;
  Ref<Transform> key_focus_trans;
  int sec_frame_count = 1200;
  float key_focus_trans_move_forward_dis_fac = 0.035f;
  float key_focus_trans_move_up_dis = 0;
  bool key_focus_trans_move_direct_is_forward = false;
  float key_focus_root_trans_rot_speed = 1;
  Ref<Touch_Ctrl> m_Touch_Ctrl;
  std::vector<Ref<MeshRenderer>> group_rend;
  bool can_group_clr = false;
  Ref<Transform> cube_trans;
  Ref<Object> keyboard_obj;
  std::string keyboard_num_str;

  void start() override;
  void update() override;

  void Group_Clr();

  // Sweep length from the present frame time; a stalled or zero-length
  // frame keeps the values already measured. True when it measured.
  bool measure_sweep(float frame_time);

 private:
  Routine Init_Keys();
  Routine Do_Group_Clr();
  void key_focus_Action();
  void put_body_face();
};

}  // namespace kc::game
