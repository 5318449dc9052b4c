/*
 * Swaps two sets of pages with one eased value that grows the opening set while it shrinks the
 * closing set. The is_doing flag spans the whole swap, so presses during it are dropped.
 */
#include "game/platformer/core/robot_menu_btn.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/shared/smoothing.hpp"

namespace kc::game {

void Robot_Menu_Btn::start() {
  Transform* back = btn_back_trans.get();
  UIRect* rect = object().get_component<UIRect>();
  // The backing stays 5 units smaller than the button in both directions; a 100 by 40 button gets
  // 95 by 35.
  if (back && rect) back->set_local_scale(Vec3(rect->size.x - 5, rect->size.y - 5, 1));
}

void Robot_Menu_Btn::Hit_Usual_Btn() {
  if (is_doing) return;
  is_doing = true;
  start_routine(Swap());
}

Routine Robot_Menu_Btn::Swap() {
  for (auto& r : open_objs_trans)
    if (Object* o = r.get()) {
      // Scaled to 0 before activation, so a page does not flash at full size.
      o->transform().set_local_scale(Vec3(0));
      o->set_active(true);
    }
  float t = 0;
  for (;;) {
    t = eased_progress(t, 5, dt());
    for (auto& r : close_objs_trans)
      if (Object* o = r.get()) o->transform().set_local_scale(Vec3(1 - t));
    for (auto& r : open_objs_trans)
      if (Object* o = r.get()) o->transform().set_local_scale(Vec3(t));
    co_await wait_frame();
    // Tested after the wait, so the final scales last a frame before the closed pages are
    // deactivated.
    if (t >= 1) break;
  }
  for (auto& r : close_objs_trans)
    if (Object* o = r.get()) o->set_active(false);
  is_doing = false;
}

KC_REFLECT(Robot_Menu_Btn) {
  c.field("btn_back_trans", &Robot_Menu_Btn::btn_back_trans)
      .field("open_objs_trans", &Robot_Menu_Btn::open_objs_trans)
      .field("close_objs_trans", &Robot_Menu_Btn::close_objs_trans)
      .field("is_doing", &Robot_Menu_Btn::is_doing)
      .op("Hit_Usual_Btn", &Robot_Menu_Btn::Hit_Usual_Btn);
}

}  // namespace kc::game
