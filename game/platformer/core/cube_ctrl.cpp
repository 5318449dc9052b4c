/*
 * Drives an egg from its appearance to one of two ends. start counts it in the gun's
 * exist_mons_count and runs Shrink, which finally calls Dis and hatches a monster; a bullet leads
 * to shot instead, which leaves coins. shot_ and dying_ keep the two ends apart, and both finish
 * by removing the object, after which on_destroy takes the count back.
 */
#include "game/platformer/core/cube_ctrl.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/core/robot_shot.hpp"
#include "game/platformer/core/small_mons.hpp"
#include "game/platformer/core/user_info_canvas.hpp"

namespace kc::game {

void Cube_Ctrl::start() {
  if (Robot_Shot* gun = scene().find_instance<Robot_Shot>()) {
    gun->exist_mons_count += 1;
    // Remembers that the count was raised, so on_destroy lowers it only for eggs that raised it.
    counted_ = true;
  }
  start_routine(Shrink());
}

void Cube_Ctrl::on_destroy() {
  if (!counted_) return;
  if (Robot_Shot* gun = scene().find_instance<Robot_Shot>()) gun->exist_mons_count -= 1;
}

void Cube_Ctrl::set_collider(bool on) {
  for (Collider* c : object().get_components<Collider>()) c->set_enabled(on);
}

Routine Cube_Ctrl::Shrink() {
  co_await wait_seconds(0.5);
  set_collider(true);
  const Vec3 s0 = transform().local_scale();
  const Vec3 s1 = 0.6f * s0;
  MeshRenderer* rend = object().get_component<MeshRenderer>();
  float t = 0;
  while (t < 1) {
    // A rate of 0.25 per second makes this phase last four seconds, after the half second above.
    t += 0.25f * dt();
    const float k = std::min(1.0f, t);
    // The colour blends from its current value each frame, so it whitens faster than the scale
    // shrinks; the scale runs evenly from s0 to 0.6 of it, 0.8 at half time.
    if (rend) rend->material().set_color(move_toward_fraction(rend->material().color(), Color(1, 1, 1, 1), k));
    transform().set_local_scale(s0 + (s1 - s0) * k);
    co_await wait_frame();
  }
  set_collider(false);
  // Do_Dis needs about half a second to remove the egg, which leaves this routine time to hatch
  // the monster.
  Dis();
  co_await wait_frame();
  if (shot_) co_return;
  Object* mons = small_mons ? scene().spawn(*small_mons, transform().position(), transform().rotation()) : nullptr;
  Small_Mons* m = mons ? mons->get_component<Small_Mons>() : nullptr;
  if (!m) co_return;
  m->aim_trans = aim_trans;
  m->speed = speed;
  m->damage_value = damage_value;
  // Each hatching uses up one: 2 gives a monster with 1 left, while 1 or 0 gives one with 0 and
  // ReClr(true).
  spawn_cube_num -= 1;
  if (spawn_cube_num <= 0) {
    m->ReClr(true);
    m->spawn_cube_num = 0;
  } else {
    m->ReClr(false);
    m->spawn_cube_num = spawn_cube_num;
  }
}

void Cube_Ctrl::on_trigger_enter(Object& other) {
  if (other.tag() == "bullet") shot(other);
}

// A bullet body that is not a trigger reaches the egg as a contact.
void Cube_Ctrl::on_collision_enter(const Collision& c) {
  if (Object* o = c.other.get(); o && o->tag() == "bullet") shot(*o);
}

void Cube_Ctrl::shot(Object&) {
  // One bullet can arrive both as trigger and as contact, and an egg already dissolving no longer
  // pays out.
  if (shot_ || dying_) return;
  shot_ = true;
  set_collider(false);
  if (User_Info_Canvas* hud = scene().find_instance<User_Info_Canvas>()) hud->User_Icon(1);
  if (coins)
    if (Object* burst = scene().spawn(*coins, transform().position(), transform().rotation()))
      burst->transform().set_local_scale(transform().local_scale());
  scene().remove(object());
}

void Cube_Ctrl::Dis() {
  if (dying_) return;
  dying_ = true;
  start_routine(Do_Dis());
}

Routine Cube_Ctrl::Do_Dis() {
  float t = 0;
  for (;;) {
    t += 2 * dt();
    transform().set_local_scale(move_toward_fraction(transform().local_scale(), Vec3(0), std::min(1.0f, t)));
    co_await wait_frame();
    // Tested after the wait, so the zero scale lasts a frame before the removal.
    if (t >= 1) break;
  }
  scene().remove(object());
}

KC_REFLECT(Cube_Ctrl) {
  c.field("aim_trans", &Cube_Ctrl::aim_trans)
      .field("speed", &Cube_Ctrl::speed)
      .field("damage_value", &Cube_Ctrl::damage_value)
      .field("spawn_cube_num", &Cube_Ctrl::spawn_cube_num)
      .field("small_mons", &Cube_Ctrl::small_mons)
      .field("coins", &Cube_Ctrl::coins)
      .op("Dis", &Cube_Ctrl::Dis);
}

}  // namespace kc::game
