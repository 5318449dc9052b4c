/*
 * Reads the direction pad and the length slider into x_value, y_value and leg_length_value, which
 * Bugs_Ctrl copies into the selected leg. Init measures the pad, update runs Do_action, and a
 * stored pose comes back through Set_Now_Value when a leg is selected. x and y hold the knob's
 * target while btn_x_unliner and btn_y_unliner trail it, and the tilt values come from the
 * trailing pair. Set_Bugs_UI_Ctrl switches the controls on or off.
 */
#include "game/bug_scene/bugs_ui_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "game/bug_scene/bugs_ctrl.hpp"
#include "game/bug_scene/event_relay.hpp"
#include "game/bug_scene/new_cam_ctrl.hpp"

namespace kc::game {

// Must run with the knob at rest, since its current position becomes the centre.
void Bugs_UI_Ctrl::Init() {
  m_Cam_Ctrl = scene().find_instance<New_Cam_Ctrl>();
  if (UISlider* s = leg_length_silder.get()) leg_length_silder_Event = s->object().get_component<EventTest>();
  if (Transform* k = direct_btn.get()) {
    direct_btn_Event = k->object().get_component<EventTest>();
    center = k->position();
  }
  const Screen& s = screen();
  laid_out_w_ = s.width;
  laid_out_h_ = s.height;
  // The longer side sets half the width of the touch square: a 1920 by 1080 screen gives 192 each
  // way from the centre.
  const float side = s.width < s.height ? static_cast<float>(s.height) : static_cast<float>(s.width);
  direct_touch_width = direct_touch_height = 0.1f * side;
  btn_x_unliner = center.x;
  btn_y_unliner = center.y;
  // The knob rests at the centre until a finger or a leg's pose moves it.
  x = center.x;
  y = center.y;
}

bool Bugs_UI_Ctrl::pressed(const Ref<EventTest>& e) {
  const EventTest* p = e.get();
  return p && p->isDown;
}

// Only clears the flag; nothing in this class sets it again.
void Bugs_UI_Ctrl::suspend_orbit() {
  if (New_Cam_Ctrl* c = m_Cam_Ctrl.get()) c->can_cam_ctrl = false;
}

void Bugs_UI_Ctrl::place_knob(float px, float py) {
  if (Transform* k = direct_btn.get()) k->set_position(Vec3(px, py, 0));
}

// A new window size lays the screen out again, which puts the knob back at
// its rest place: the pad's square is measured afresh there and the knob
// goes back to the pose it showed.
void Bugs_UI_Ctrl::follow_screen_size() {
  const Screen& s = screen();
  if (s.width == laid_out_w_ && s.height == laid_out_h_) return;
  Transform* k = direct_btn.get();
  if (!k) return;
  const float xv = x_value, yv = y_value;
  // Layout has to come before Init: with a half side of 192, a knob held at full right would
  // otherwise shift the measured centre by 192.
  if (UIRect* r = k->object().get_component<UIRect>()) r->apply_layout();
  Init();
  Set_Now_Value(xv, yv, leg_length_value);
}

bool Bugs_UI_Ctrl::on_knob(const Vec2& p) const {
  const Transform* k = direct_btn.get();
  const UIRect* r = k ? k->object().get_component<UIRect>() : nullptr;
  return r && r->contains(p);
}

void Bugs_UI_Ctrl::Do_action() {
  follow_screen_size();
  if (!can_do_action) return;
  if (pressed(time_slider_Event)) suspend_orbit();
  if (UISlider* s = leg_length_silder.get()) leg_length_value = s->value();
  if (pressed(leg_length_silder_Event)) suspend_orbit();
  if (!pressed(direct_btn_Event)) return;  // a released pad keeps the leg's pose
  suspend_orbit();
  const float left = center.x - direct_touch_width, right = center.x + direct_touch_width;
  const float bottom = center.y - direct_touch_height, top = center.y + direct_touch_height;
  for (const Touch& t : input().touches()) {
    const Vec2 p = t.position;
    // When several touches qualify, the last one in the list sets the target.
    if (p.x >= left && p.x <= right && p.y >= bottom && p.y <= top) {
      touch_id = t.finger_id;
      touchPos = Vec3(p, 0);
      x = p.x;
      y = p.y;
    } else if (t.finger_id == touch_id || (t.phase == TouchPhase::Began && on_knob(p))) {
      // A knob at a full pose reaches past the square: a finger landing on
      // it drives it all the same.
      touch_id = t.finger_id;
      touchPos = Vec3(p, 0);
      // Centre 300 and half side 192 allow 108 to 492, so a finger at 600 counts as 492.
      x = std::clamp(p.x, left, right);
      y = std::clamp(p.y, bottom, top);
    }
    place_knob(x, y);
  }
  // Each call halves the gap to the target: from 300 toward 492 it passes 396 and 444, so x_value
  // goes 0.5, 0.75 and on toward 1.
  btn_x_unliner += (x - btn_x_unliner) * 0.5f;
  btn_y_unliner += (y - btn_y_unliner) * 0.5f;
  // A zero size, which the reflected fields allow, gives 0 instead of a division by zero.
  x_value = direct_touch_width != 0 ? (btn_x_unliner - center.x) / direct_touch_width : 0;
  y_value = direct_touch_height != 0 ? (btn_y_unliner - center.y) / direct_touch_height : 0;
}

void Bugs_UI_Ctrl::Set_Bugs_UI_Ctrl(Ref<Bugs_Ctrl> bc) {
  m_Bugs_Ctrl = bc;
  if (Bugs_Ctrl* b = bc.get()) {
    can_do_action = true;
    if (Object* o = bug_ui_obj.get()) o->set_active(true);
    // legs_count is read just once here, so Bugs_Ctrl::start has to have trimmed it by then.
    if (Object* o = switch_leg_index_btn_obj.get()) o->set_active(b->legs_count != 1);
  } else {
    can_do_action = false;
    if (Object* o = bug_ui_obj.get()) o->set_active(false);
  }
}

// Inverse of the scaling at the end of Do_action: an xv of 0.4 with centre 300 and half side 192
// puts the knob at 376.8.
void Bugs_UI_Ctrl::Set_Now_Value(float xv, float yv, float lv) {
  x_value = xv;
  y_value = yv;
  btn_x_unliner = center.x + direct_touch_width * xv;
  btn_y_unliner = center.y + direct_touch_height * yv;
  // The knob's target goes with it, so a later press starts from this pose.
  x = btn_x_unliner;
  y = btn_y_unliner;
  place_knob(btn_x_unliner, btn_y_unliner);
  leg_length_value = lv;
  // Without this, the next active Do_action would replace lv with the slider's old value.
  if (UISlider* s = leg_length_silder.get()) s->set_value(lv);
}

// The result comes back through select_leg, which calls Set_Now_Value with the new leg's pose.
void Bugs_UI_Ctrl::Next_Leg_Index() {
  if (Bugs_Ctrl* b = m_Bugs_Ctrl.get()) b->Next_Leg_Index();
}

KC_REFLECT(Bugs_UI_Ctrl) {
  c.field("bug_ui_obj", &Bugs_UI_Ctrl::bug_ui_obj)
      .field("switch_leg_index_btn_obj", &Bugs_UI_Ctrl::switch_leg_index_btn_obj)
      .field("direct_touch_width", &Bugs_UI_Ctrl::direct_touch_width)
      .field("direct_touch_height", &Bugs_UI_Ctrl::direct_touch_height)
      .field("direct_btn", &Bugs_UI_Ctrl::direct_btn)
      .field("leg_length_silder_Event", &Bugs_UI_Ctrl::leg_length_silder_Event)
      .field("leg_length_silder", &Bugs_UI_Ctrl::leg_length_silder)
      .field("leg_length_value", &Bugs_UI_Ctrl::leg_length_value)
      .field("direct_btn_Event", &Bugs_UI_Ctrl::direct_btn_Event)
      .field("center", &Bugs_UI_Ctrl::center)
      .field("touchPos", &Bugs_UI_Ctrl::touchPos)
      .field("time_slider_Event", &Bugs_UI_Ctrl::time_slider_Event)
      .field("x", &Bugs_UI_Ctrl::x)
      .field("y", &Bugs_UI_Ctrl::y)
      .field("x_value", &Bugs_UI_Ctrl::x_value)
      .field("y_value", &Bugs_UI_Ctrl::y_value)
      .field("btn_x_unliner", &Bugs_UI_Ctrl::btn_x_unliner)
      .field("btn_y_unliner", &Bugs_UI_Ctrl::btn_y_unliner)
      .field("touch_id", &Bugs_UI_Ctrl::touch_id)
      .field("m_Cam_Ctrl", &Bugs_UI_Ctrl::m_Cam_Ctrl)
      .field("m_Bugs_Ctrl", &Bugs_UI_Ctrl::m_Bugs_Ctrl)
      .field("can_do_action", &Bugs_UI_Ctrl::can_do_action)
      .op("Init", &Bugs_UI_Ctrl::Init)
      .op("Do_action", &Bugs_UI_Ctrl::Do_action)
      .op("Set_Bugs_UI_Ctrl", &Bugs_UI_Ctrl::Set_Bugs_UI_Ctrl)
      .op("Next_Leg_Index", &Bugs_UI_Ctrl::Next_Leg_Index);
}

}  // namespace kc::game
