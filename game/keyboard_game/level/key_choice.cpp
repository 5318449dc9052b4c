/*
 * Turns touches into ray casts once a frame, and those into lifting, putting back or confirming an
 * object. The lifted object hangs under the controller's transform, and that parent link is what
 * marks it as lifted. One set of saved position, scale and colour serves it, so put_back_lifted
 * has to run before the next lift. Two-finger gestures move a target, which the camera root then
 * eases toward. A confirmed choice raises a flag that ends the routine on its next pass.
 */
#include "game/keyboard_game/level/key_choice.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_query.hpp"
#include "engine/render/text_mesh.hpp"
#include "game/keyboard_game/level/cam_ctrl.hpp"
#include "game/keyboard_game/level/pird.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"
#include "game/keyboard_game/progress/keyboard_progress.hpp"
#include "game/shared/two_finger_gesture.hpp"

namespace kc::game {

// False until Do_Choose_Key sets the holder. A child of the controller's transform counts as
// lifted, so nothing else may be parented there during the choice.
bool Key_Choice::something_lifted() const {
  return select_obj_rem_trans_ && select_obj_rem_trans_->child_count() > 0;
}

// Without the empty check, an object with no name would match a keyboard name not yet set.
bool Key_Choice::choosable(const Object& obj) const {
  return obj.tag() == "key0" || (!ctrl_.keyboard_name.empty() && obj.name() == ctrl_.keyboard_name);
}

namespace {

const Color kLiftTint(1.0f, 0.82f, 0.3f, 1);

MeshRenderer* drawn_part(Object& obj) {
  if (auto* r = obj.get_component<MeshRenderer>()) return r;
  return obj.get_component_in_children<MeshRenderer>(true);
}

bool is_within(const Object& inner, const Object& outer) {
  for (const Transform* t = &inner.transform(); t; t = t->parent())
    if (t == &outer.transform()) return true;
  return false;
}

}  // namespace

// There is one colour slot: a second call with `on` set, before the first is undone, would save
// the tint as the original colour.
void Key_Choice::highlight(Object& obj, bool on) {
  MeshRenderer* r = drawn_part(obj);
  if (!r) return;
  if (on) {
    select_obj_clr_rem_ = r->material().color();
    r->material().set_color(kLiftTint);
  } else {
    r->material().set_color(select_obj_clr_rem_);
  }
}

Object* Key_Choice::meant(Object* hit) const {
  if (hit && something_lifted() && select_obj_ && is_within(*hit, *select_obj_)) return select_obj_.get();
  return hit;
}

// The level's own pieces that could stand between the camera and the keys
// (the goal flag, a bird still hanging after the win) leave the view.
void Key_Choice::clear_the_view() {
  if (ctrl_.win_flag_trans) ctrl_.win_flag_trans->object().set_active(false);
  for (Object* o : ctrl_.scene().objects_in_tree_order())
    if (o->get_component<Pird>()) o->set_active(false);
  for (auto& m : ctrl_.milestones_text)
    if (m) m->object().set_active(false);
}

// The saved scale is relative to the holder, so it is set back before the parent is cleared. The
// object ends with no parent, whatever it had before the lift.
void Key_Choice::put_back_lifted() {
  if (something_lifted()) {
    Transform* c = select_obj_rem_trans_->child(0);
    highlight(c->object(), false);
    c->set_position(select_obj_pos_rem_);
    c->set_local_scale(select_obj_scal_rem_);
    c->set_parent(nullptr, true);
  }
  // Nothing stays selected once it is down again: a later single tap must
  // lift before it can confirm.
  select_obj_ = &ctrl_.object();
}

// The scale is read after the reparenting, which put_back_lifted relies on. An object at z 10
// moves to z 6, and a local scale of 2 becomes 2.5.
void Key_Choice::lift(Object& obj) {
  select_obj_ = &obj;
  Transform& t = obj.transform();
  t.set_parent(select_obj_rem_trans_.get(), true);
  select_obj_scal_rem_ = t.local_scale();
  select_obj_pos_rem_ = t.position();
  t.set_position(select_obj_pos_rem_ + Vec3(0, 0, -kLiftToward));
  t.set_local_scale(select_obj_scal_rem_ * kLiftScale);
  highlight(obj, true);
}

// A key whose name gives no number below kKeysPerKeyboard returns early, so the choice stays open.
void Key_Choice::confirm_choice(Object& obj) {
  KeyboardProgress progress(prefs());
  if (obj.tag() == "key0") {
    auto n = key_number_from_object_name(obj.name());
    if (!n || *n >= kKeysPerKeyboard) return;
    const int d = progress.next_ordinal(ctrl_.keyboard_num_str);
    // The ordinal was read before collecting, and 0 is stored as 1. When collect_key returns false
    // the stored number is left alone, but the choice still ends.
    if (progress.collect_key(*n, ctrl_.keyboard_num_str)) ctrl_.now_collecting_key_num = d != 0 ? d : 1;
    has_chosed_ = true;
  } else if (obj.name() == ctrl_.keyboard_name) {
    progress.choose_body(ctrl_.keyboard_num_str);
    has_chosed_ = true;
  }
}

Object* Key_Choice::object_under(const Vec2& screen_point) const {
  Camera* cam = ctrl_.UI_cam.get();
  if (!cam) return nullptr;
  const WorldRay ray = cam->screen_point_to_ray(screen_point);
  RaycastHit hit;
  RayQuery q{ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
             ~(1 << Touch_Ctrl::kIgnoreRaycastLayer)};
  return raycast(ctrl_.scene(), q, hit) ? hit.object.get() : nullptr;
}

Routine Key_Choice::Do_Choose_Key() {
  Scene& scene = ctrl_.scene();
  if (auto* cam_ctrl = scene.find_instance<Cam_Ctrl>()) cam_ctrl->can_cam_action = false;
  if (ctrl_.cube_trans) ctrl_.cube_trans->object().set_active(false);
  if (ctrl_.floor_trans) ctrl_.floor_trans->object().set_active(false);
  if (ctrl_.guide_text_obj) ctrl_.guide_text_obj->set_active(true);
  clear_the_view();

  Transform* camroot = ctrl_.camera_root();
  cam_dele_ = scene.create_object("cam_dele");
  if (camroot) cam_dele_->transform().set_position(camroot->position());
  // A pan of 108 on a screen 1080 wide gives 0.1, which moves the target by 1 unit; the same gap
  // change moves z by 0.5.
  const float screen_size_fac = 1.0f / static_cast<float>(std::max(1, screen().width));
  has_chosed_ = false;
  float cam_pos_z = camroot ? camroot->position().z : 0.0f;
  float two_touches_dis = 0;
  select_obj_pos_rem_ = Vec3(0);
  select_obj_scal_rem_ = Vec3(0);
  touch_began_select_obj_ = scene.create_object("touch_began_select_obj");
  select_obj_ = &ctrl_.object();
  select_obj_rem_trans_ = &ctrl_.transform();

  for (;;) {
    if (has_chosed_) {
      ctrl_.Switch_Mask_Panel(true);
      co_return;
    }
    const Input& in = input();
    if (in.touch_count() >= 2) {
      put_back_lifted();
      const Two_Finger_Step g = two_finger_step(in.touch(0), in.touch(1), two_touches_dis);
      // Restarting from the camera's present place drops any easing still left from the gesture
      // before.
      if (g.began && camroot && cam_dele_) cam_dele_->transform().set_position(camroot->position());
      cam_pos_z = std::clamp(cam_pos_z + g.gap_change * screen_size_fac * 5.0f, 0.5f, 32.0f);
      if (cam_dele_) {
        Transform& ct = cam_dele_->transform();
        ct.set_position(ct.position() + Vec3(-g.pan.x * screen_size_fac * 10.0f, -g.pan.y * screen_size_fac * 10.0f, 0));
      }
    } else if (in.touch_count() == 1) {
      const Touch& t = in.touch(0);
      Object* hit_obj = meant(object_under(t.position));
      if (t.phase == TouchPhase::Began) {
        if (hit_obj && choosable(*hit_obj)) {
          touch_began_select_obj_ = hit_obj;
        } else if (!hit_obj && something_lifted()) {
          put_back_lifted();
          touch_began_select_obj_ = cam_dele_;
        }
      } else if (t.phase == TouchPhase::Ended) {
        // The finger must come up over the object it went down on; sliding off puts a lifted one
        // back.
        if (hit_obj && hit_obj == touch_began_select_obj_.get()) {
          if (hit_obj == select_obj_.get()) {
            confirm_choice(*hit_obj);
          } else {
            put_back_lifted();
            lift(*hit_obj);
          }
        } else {
          put_back_lifted();
        }
        touch_began_select_obj_ = cam_dele_;
      }
    }
    if (camroot && cam_dele_) {
      const Vec3 cd = cam_dele_->transform().position();
      // x and y come from the target object, z from the clamped zoom value. At 60 frames a second
      // the fraction is about 0.083.
      camroot->set_position(move_toward_fraction(camroot->position(), Vec3(cd.x, cd.y, cam_pos_z), 5.0f * dt()));
    }
    co_await wait_end_of_frame();
  }
}

}  // namespace kc::game
