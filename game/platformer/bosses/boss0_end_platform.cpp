/*
 * The Player's first contact ends the boss 0 stage: it grants the key if it is not yet owned,
 * swaps the control UI for the back button, and stops the boss and its platforms. is_finish makes
 * this happen once per scene object, while the saved 2ndkey flag remembers the key itself.
 */
#include "game/platformer/bosses/boss0_end_platform.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/bosses/boss0_btn_ctrl.hpp"
#include "game/platformer/bosses/boss0_ctrl.hpp"
#include "game/platformer/bosses/boss_kit.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/test_func.hpp"

namespace kc::game {

void Boss0_End_Platform::start() {
  // A key already owned is hidden from the start, though the platform still works as the finish.
  if (lit_prefs::flag("2ndkey"))
    if (Object* k = key_obj.get()) k->set_active(false);
}

void Boss0_End_Platform::on_collision_enter(const Collision& c) {
  Object* o = c.other.get();
  if (is_finish || !o || o->tag() != "Player") return;
  is_finish = true;
  // The flag is read before it is written, so the first finish shows the key message and later
  // ones the other text.
  if (!lit_prefs::flag("2ndkey")) {
    hud_message(scene(), "获得:\n第二把钥匙", 1000);
    lit_prefs::write("2ndkey", 6);
    if (Object* k = key_obj.get()) k->set_active(false);
  } else {
    hud_message(scene(), "有的人总是好奇心满满\n不是吗?", 1000);
  }
  if (Object* ui = ctrl_ui_obj.get()) ui->set_active(false);
  if (Object* back = back_btn_obj.get()) back->set_active(true);
  if (Boss0_Ctrl* boss = scene().find_instance<Boss0_Ctrl>()) boss->Stop_Action();
  if (Boss0_Btn_Ctrl* plate = scene().find_instance<Boss0_Btn_Ctrl>()) plate->Stop_Action();
  if (Test_Func* wall = scene().find_instance<Test_Func>()) wall->Do_Icon_Wall();
}

KC_REFLECT(Boss0_End_Platform) {
  c.field("is_finish", &Boss0_End_Platform::is_finish)
      .field("key_obj", &Boss0_End_Platform::key_obj)
      .field("ctrl_ui_obj", &Boss0_End_Platform::ctrl_ui_obj)
      .field("back_btn_obj", &Boss0_End_Platform::back_btn_obj);
}

}  // namespace kc::game
