#pragma once
// The key choice after a won level: a tap lifts a key (or the keyboard
// body), a second tap on the lifted one confirms it, a tap elsewhere puts it
// back; two fingers pan and zoom the view. Part of Touch_Ctrl, which starts
// it once the keys are home and owns its state.
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace kc::game {

class Touch_Ctrl;

class Key_Choice {
 public:
  explicit Key_Choice(Touch_Ctrl& ctrl) : ctrl_(ctrl) {}

  // The choice's loop: runs until a choice is confirmed, then leads out of
  // the scene through the mask panel.
  Routine Do_Choose_Key();

  bool something_lifted() const;
  bool has_chosed() const { return has_chosed_; }

  // How plainly a lifted object stands out: toward the camera, bigger, tinted.
  static constexpr float kLiftToward = 4.0f;
  static constexpr float kLiftScale = 1.25f;

 private:
  void put_back_lifted();
  void lift(Object& obj);
  void confirm_choice(Object& obj);
  bool choosable(const Object& obj) const;
  Object* object_under(const Vec2& screen_point) const;
  // The object a tap means: a tap on any part of the lifted object (a key of
  // the lifted body) means the lifted object itself.
  Object* meant(Object* hit) const;
  void clear_the_view();
  void highlight(Object& obj, bool on);


  Touch_Ctrl& ctrl_;
  Ref<Object> cam_dele_;
  Ref<Object> touch_began_select_obj_;
  Ref<Object> select_obj_;
  Ref<Transform> select_obj_rem_trans_;
  Vec3 select_obj_pos_rem_{0};
  Vec3 select_obj_scal_rem_{0};
  Color select_obj_clr_rem_{1, 1, 1, 1};
  bool has_chosed_ = false;
};

}  // namespace kc::game
