/*
 * Watches two button boards in alternation and fires when the awaited one reports is_ok. A shot
 * starts the recoil animation, spawns the bullet at this transform and sends it along the current
 * forward axis. With fire_type 1 the pitch also sweeps each frame after the fire check, so a shot
 * uses the aim set in the frame before.
 */
#include "game/platformer/gadgets/shoter.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/gadgets/bullet_ctrl.hpp"
#include "game/platformer/gadgets/button_board.hpp"

namespace kc::game {

void Shoter::start() {
  if (!mesh_render) mesh_render = object().get_component<MeshRenderer>();
  rest_euler_ = transform().local_euler_angles();
  // The pitch is kept here in 0..360, as the swing reads it; decomposing the
  // rotation again each frame could hand back an equivalent but other triple.
  pitch_ = std::fmod(rest_euler_.x + 360.0f, 360.0f);
}

void Shoter::update() {
  // is_b1 tells which board is awaited: false for board 0, true for board 1. Each shot flips it,
  // so a single board held down fires once, and the else-if allows at most one shot per frame.
  if (is_b1) {
    if (Button_Board* b = m_Button_Board1.get(); b && b->is_ok) {
      is_b1 = false;
      fire();
    }
  } else if (Button_Board* b = m_Button_Board0.get(); b && b->is_ok) {
    is_b1 = true;
    fire();
  }
  if (fire_type == 1) swing();
}

// Sweeps the pitch between about 315 and 355 degrees. A rest pitch of -30 was stored as 330 and so
// starts inside that band; left negative it would lie far below it. The frame that meets a limit
// only flips the direction, and yaw and roll keep their rest values.
void Shoter::swing() {
  if (is_left) {
    if (pitch_ < 355) pitch_ += rot_tim;
    else is_left = false;
  } else {
    if (pitch_ > 315) pitch_ -= rot_tim;
    else is_left = true;
  }
  transform().set_local_euler_angles(Vec3(pitch_, rest_euler_.y, rest_euler_.z));
}

void Shoter::fire() {
  recoil_cor_.stop();
  recoil_cor_ = start_routine(Recoil());
  // Without a bullet the recoil still plays, but shots_fired_ stays as it is, since it counts only
  // projectiles that were really spawned.
  if (!bullet) return;
  Object* shot = scene().spawn(*bullet, transform().position(), transform().rotation());
  if (!shot) return;
  ++shots_fired_;
  if (Rigidbody* b = shot->get_component<Rigidbody>()) b->set_velocity(transform().forward() * power);
  // Both flags can stay set and fire in every frame: each shot has a life.
  if (!shot->get_component<Bullet_Ctrl>()) scene().remove(*shot, shot_life);
}

Routine Shoter::Recoil() {
  MeshRenderer* r = mesh_render.get();
  if (!r) co_return;
  for (int i = 1; i <= 20; ++i) {
    // Twenty frames up and down on shape 0: i = 10 gives 100 and i = 20 gives 0. Shape 1 then does
    // the same in ten frames, peaking at i = 5.
    r->set_blend_shape_weight(0, static_cast<float>(i <= 10 ? 10 * i : 10 * (20 - i)));
    co_await wait_frame();
  }
  for (int i = 1; i <= 10; ++i) {
    r->set_blend_shape_weight(1, static_cast<float>(i <= 5 ? 20 * i : 20 * (10 - i)));
    co_await wait_frame();
  }
}

KC_REFLECT(Shoter) {
  c.field("bullet", &Shoter::bullet)
      .field("m_Button_Board0", &Shoter::m_Button_Board0)
      .field("m_Button_Board1", &Shoter::m_Button_Board1)
      .field("is_b1", &Shoter::is_b1)
      .field("mesh_render", &Shoter::mesh_render)
      .field("power", &Shoter::power)
      .field("rot_tim", &Shoter::rot_tim)
      .field("fire_type", &Shoter::fire_type)
      .field("is_left", &Shoter::is_left)
      .field("shot_life", &Shoter::shot_life)
      .property<int>("shots_fired", [](const Shoter& s) { return s.shots_fired(); }, {});
}

}  // namespace kc::game
