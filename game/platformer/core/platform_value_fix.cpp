/*
 * Reacts to the player's landings and grows the platform in steps. The first contact shows the
 * message and fires the button, both of which are then used up, while each player contact also
 * sets the camera's view. take_sizes must run before any growth, so awake, start and Add_Size all
 * call it and its flag lets only the first call through.
 */
#include "game/platformer/core/platform_value_fix.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/core/init_tur_manager.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/user_info_canvas.hpp"

namespace kc::game {

// Sizes are taken at creation too: a bullet or a boss button may reach a
// platform whose first frame has not come yet (it was hidden at start).
void Platform_Value_Fix::awake() { take_sizes(); }

void Platform_Value_Fix::take_sizes() {
  // A repeat would take an already grown scale for the original one and grow the platform from
  // there.
  if (sizes_taken_) return;
  sizes_taken_ = true;
  my_origin_size = transform().local_scale();
  // An x below 0.1 counts as not set, whatever y and z hold. The largest size then falls back to
  // one and a half times the original: (2, 1, 2) gives (3, 1.5, 3).
  if (my_aim_size.x < 0.1f) my_aim_size = my_origin_size;
  if (my_max_size.x < 0.1f) my_max_size = 1.5f * my_origin_size;
}

void Platform_Value_Fix::start() {
  if (I_am_btn && lit_prefs::flag(my_btn_str)) {
    // The button fired in an earlier visit: its lesson ("unlock ...") is
    // learnt, and the prompt would point at an unlock that is gone.
    I_am_btn = false;
    stand_on_first_time_show_info_str.clear();
  }
  take_sizes();
}

void Platform_Value_Fix::on_collision_enter(const Collision& c) {
  Object* other = c.other.get();
  if (!other || other->tag() != "Player") return;
  // A text of a single character counts as no message. It is cleared even when no canvas was found
  // to show it.
  if (stand_on_first_time_show_info_str.size() > 1) {
    if (auto* hud = scene().find_instance<User_Info_Canvas>())
      hud->Special_Info(stand_on_first_time_show_info_str, hold_time_stand_on_first_time_show_info_str);
    stand_on_first_time_show_info_str.clear();
  }
  if (I_am_btn) {
    // Cleared before the call, so a further contact cannot fire the button again.
    I_am_btn = false;
    if (auto* tur = scene().find_instance<Init_Tur_Manager>()) tur->Platform_Btn_Action(my_btn_str);
  }
  // Sent on each landing, so a platform without the flag also switches the view back off.
  if (auto* cam = scene().find_instance<Lit_Cam_Ctrl>()) cam->Dasha_View(is_dasha_view);
}

void Platform_Value_Fix::Add_Size() {
  take_sizes();
  now_step += 1;
  if (now_step > 4) {
    cannnot_continue_add = true;
    now_step = 5;
  }
  // Each step adds a fifth of the way to the largest size: from 2 to 3, the first call gives 2.2
  // and the fifth gives 3. Later calls hold now_step at 5, so the size stays there. It is always
  // computed from the original scale, so steps do not compound.
  const float f = std::min(1.0f, 0.2f * static_cast<float>(now_step));
  transform().set_local_scale(my_origin_size + (my_max_size - my_origin_size) * f);
}

KC_REFLECT(Platform_Value_Fix) {
  c.field("cannot_recolor", &Platform_Value_Fix::cannot_recolor)
      .field("cannot_mark_source_platform", &Platform_Value_Fix::cannot_mark_source_platform)
      .field("my_aim_size", &Platform_Value_Fix::my_aim_size)
      .field("my_max_size", &Platform_Value_Fix::my_max_size)
      .field("cannnot_continue_add", &Platform_Value_Fix::cannnot_continue_add)
      .field("is_twice_jump_platform", &Platform_Value_Fix::is_twice_jump_platform)
      .field("can_open_robot_menu", &Platform_Value_Fix::can_open_robot_menu)
      .field("stand_on_first_time_show_info_str", &Platform_Value_Fix::stand_on_first_time_show_info_str)
      .field("hold_time_stand_on_first_time_show_info_str",
             &Platform_Value_Fix::hold_time_stand_on_first_time_show_info_str)
      .field("my_origin_size", &Platform_Value_Fix::my_origin_size)
      .field("now_step", &Platform_Value_Fix::now_step)
      .field("I_am_btn", &Platform_Value_Fix::I_am_btn)
      .field("my_btn_str", &Platform_Value_Fix::my_btn_str)
      .field("is_dasha_view", &Platform_Value_Fix::is_dasha_view)
      .op("Add_Size", &Platform_Value_Fix::Add_Size);
}

}  // namespace kc::game
