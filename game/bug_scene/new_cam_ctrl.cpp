/*
 * Orbits the camera around a target by means of two helper objects. aim_root_dele sits on the
 * target and turns with the touches at once; aim_root, which carries the camera, eases after it,
 * and that smooths the view. Init creates both and has to come before Set_Cam_Target. After that,
 * Follow_Bug moves the pivot and Cam_Lerp_Pos_Rot the camera, one step per call.
 */
#include "game/bug_scene/new_cam_ctrl.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/render/camera.hpp"

namespace kc::game {

float New_Cam_Ctrl::ClamAngle(float angle, float min, float max) {
  // An angle past 180 stands for one below zero: 355 becomes 0, where clamping alone would throw
  // it to max.
  if (angle > 180) angle = 0;
  return std::clamp(angle, min, max);
}

void New_Cam_Ctrl::Init() {
  const Screen& s = screen();
  screen_fac = static_cast<float>(s.width < s.height ? s.width : s.height) / 1080.0f;
  Camera* cam = Camera::main(scene());
  cam_tran = cam ? &cam->transform() : nullptr;
  Object* root = scene().create_object("aim_root");
  Object* pivot = scene().create_object("aim_root_dele");
  aim_root = &root->transform();
  aim_root_dele = &pivot->transform();
  if (Transform* c = cam_tran.get()) {
    c->set_parent(&root->transform(), true);
    // Puts the camera on the root's z axis and keeps its local z as the distance. The root is
    // turned only after this, so the camera swings round with it.
    c->set_local_position(Vec3(0, 0, c->local_position().z));
  }
  // The view starts turned as this object is: the scene's opening angle.
  aim_root->set_rotation(transform().rotation());
  aim_root_dele->set_rotation(transform().rotation());
}

void New_Cam_Ctrl::Set_Cam_Target(Ref<Transform> targett) {
  target = targett;
  if (Transform* t = target.get()) {
    // The root jumps to the new target at once, while the reset timer makes the pivot glide there
    // and the camera follow.
    if (Transform* r = aim_root.get()) r->set_position(t->position());
    action_lerp_tim = 0;
  }
}

void New_Cam_Ctrl::Follow_Bug() {
  Transform* aim = target.get();
  Transform* pivot = aim_root_dele.get();
  if (!aim || !pivot) return;
  place_pivot(*pivot, *aim);
  if (can_cam_ctrl && input().touch_count() > 0) orbit(*pivot);
  // Set again on each call, so a control that blocks orbiting has to clear the flag anew every
  // frame.
  can_cam_ctrl = true;
}

void New_Cam_Ctrl::place_pivot(Transform& pivot, const Transform& aim) {
  if (action_lerp_tim < 1) {
    action_lerp_tim += game_time().delta_time;
    // Blends from this object's position, not from the pivot's, so the path is linear: at a timer
    // of 0.25 the pivot is a quarter of the way.
    const Vec3 from = transform().position();
    pivot.set_position(from + (aim.position() - from) * std::min(1.0f, action_lerp_tim));
  } else {
    pivot.set_position(aim.position());
  }
}

void New_Cam_Ctrl::orbit(Transform& pivot) {
  const Vec2 delta = input().touch(0).delta_position;
  // With screen_fac 1, a drag of 100 pixels upward gives d = -20.
  const float d = -0.2f * delta.y * screen_fac;
  pivot.rotate(d * pivot.right(), Space::World);
  const float e = 0.2f * delta.x * screen_fac;
  pivot.rotate(kUp, e, Space::World);
  // The angles are read back after both turns to hold the pitch within 0..kMaxPitch and set the
  // roll to 0, since turns about two axes can build up roll.
  const Vec3 angles = pivot.local_euler_angles();
  pivot.set_local_euler_angles(Vec3(ClamAngle(angles.x, 0, kMaxPitch), std::fmod(angles.y, 360.0f), 0));
}

void New_Cam_Ctrl::Cam_Lerp_Pos_Rot() {
  Transform* root = aim_root.get();
  Transform* pivot = aim_root_dele.get();
  if (!target.get() || !root || !pivot) return;
  // The share of the gap closed per call, 0.16 at a dt of 0.02; the cap keeps a long frame from
  // overshooting.
  const float f = std::min(1.0f, 8.0f * dt());
  root->set_position_and_rotation(move_toward_fraction(root->position(), pivot->position(), f),
                                  blend_rotation(root->rotation(), pivot->rotation(), f));
}

KC_REFLECT(New_Cam_Ctrl) {
  c.field("cam_tran", &New_Cam_Ctrl::cam_tran)
      .field("target", &New_Cam_Ctrl::target)
      .field("aim_root", &New_Cam_Ctrl::aim_root)
      .field("aim_root_dele", &New_Cam_Ctrl::aim_root_dele)
      .field("screen_fac", &New_Cam_Ctrl::screen_fac)
      .field("can_cam_ctrl", &New_Cam_Ctrl::can_cam_ctrl)
      .field("action_lerp_tim", &New_Cam_Ctrl::action_lerp_tim)
      .op("Init", &New_Cam_Ctrl::Init)
      .op("Set_Cam_Target", &New_Cam_Ctrl::Set_Cam_Target)
      .op("Follow_Bug", &New_Cam_Ctrl::Follow_Bug)
      .op("Cam_Lerp_Pos_Rot", &New_Cam_Ctrl::Cam_Lerp_Pos_Rot);
}

}  // namespace kc::game
