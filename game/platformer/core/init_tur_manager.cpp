/*
 * Ties tutorial objects and unlock panels to flags in lit_prefs. start hides what the stored flags
 * say should not show. Unlocking then takes two steps with the same string: Platform_Btn_Action
 * opens the panel, and Active_Data_Save stores the string as a preference key and applies the
 * ability to the running scene. The strings are therefore saved data as well as commands, and
 * renaming one loses the progress stored under it.
 */
#include "game/platformer/core/init_tur_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/robot_shot.hpp"
#include "game/platformer/core/user_info_canvas.hpp"

namespace kc::game {

namespace {
// Empty references are skipped, so lists may have gaps.
void show_all(const std::vector<Ref<Object>>& objs, bool on) {
  for (auto& r : objs)
    if (Object* o = r.get()) o->set_active(on);
}
void show(const Ref<Object>& r) {
  if (Object* o = r.get()) o->set_active(true);
}
}  // namespace

void Init_Tur_Manager::start() {
  // The platformer is played upright; the scene itself asks for portrait.
  if (lit_prefs::read("finish_turn_robot_and_cam_ctrl_tur") == 1) show_all(turn_robot_and_cam_ctrl_tur_objs, false);
  // The control buttons stay hidden until their unlock has been stored.
  if (lit_prefs::read("has_active_ctrl_btns") == 0) show_all(has_active_ctrl_btns, false);
}

// Only the finished turn tutorial is stored here; the other branches just show something, and an
// unknown string does nothing.
void Init_Tur_Manager::Platform_Btn_Action(std::string str) {
  if (str == "finish_turn_robot_and_cam_ctrl_tur") {
    lit_prefs::write("finish_turn_robot_and_cam_ctrl_tur", 1);
    lit_prefs::write("open_cam_ctrl_tur_txt", 1);
    show_all(turn_robot_and_cam_ctrl_tur_objs, false);
    // The hint may have been opened by its own platform earlier, so finishing closes it too.
    if (Object* o = cam_ctrl_tur_txt.get()) o->set_active(false);
  } else if (str == "has_active_ctrl_btns") {
    show(active_ctrl_btns_menu);
  } else if (str == "open_cam_ctrl_tur_txt") {
    show(cam_ctrl_tur_txt);
  } else if (str == "has_active_gun") {
    show(active_gun_menu);
  } else if (str == "has_active_jump_twice") {
    show(active_jump_twice_menu);
  } else if (str == "active_can_shot_platform") {
    show(active_can_shot_platform_menu);
    if (User_Info_Canvas* hud = scene().find_instance<User_Info_Canvas>())
      hud->Special_Info("点击背部菜单，解锁新技能", 100);
  }
}

void Init_Tur_Manager::Active_Data_Save(std::string str) {
  if (str.empty()) return;
  // Any non-empty string is stored, even one without a branch below. Writing comes first, so code
  // called from here that reads the preference finds the new value.
  lit_prefs::write(str, 1);
  if (str == "has_active_ctrl_btns") {
    show_all(has_active_ctrl_btns, true);
  } else if (str == "has_active_gun" || str == "active_can_shot_platform") {
    if (Robot_Shot* gun = scene().find_instance<Robot_Shot>()) gun->Refresh_Weapon_Data();
  } else if (str == "has_active_jump_twice") {
    if (Robot_Ctrl* robot = scene().find_instance<Robot_Ctrl>()) {
      // Set on the live robot so that the second jump works without reloading the scene.
      robot->can_jump_twice = true;
      robot->can_jump_times = 2;
    }
  }
}

KC_REFLECT(Init_Tur_Manager) {
  c.field("has_active_ctrl_btns", &Init_Tur_Manager::has_active_ctrl_btns)
      .field("turn_robot_and_cam_ctrl_tur_objs", &Init_Tur_Manager::turn_robot_and_cam_ctrl_tur_objs)
      .field("active_ctrl_btns_menu", &Init_Tur_Manager::active_ctrl_btns_menu)
      .field("cam_ctrl_tur_txt", &Init_Tur_Manager::cam_ctrl_tur_txt)
      .field("active_gun_menu", &Init_Tur_Manager::active_gun_menu)
      .field("active_can_shot_platform_menu", &Init_Tur_Manager::active_can_shot_platform_menu)
      .field("active_jump_twice_menu", &Init_Tur_Manager::active_jump_twice_menu)
      .op("Platform_Btn_Action", &Init_Tur_Manager::Platform_Btn_Action)
      .op("Active_Data_Save", &Init_Tur_Manager::Active_Data_Save);
}

}  // namespace kc::game
