/*
 * Runs one monster from spawn to removal. start() adds it to the gun's monster count and launches
 * Fly, which steers it until is_mons_dead is set. A collision or a bullet leads through Dis to
 * Do_Dis, which shrinks the object and removes it, and on_destroy takes it out of the count again.
 * is_mons_dead is the shared switch: it ends Fly, mutes both contact handlers and turns a repeated
 * Dis into a no-op.
 */
#include "game/platformer/core/small_mons.hpp"

#include <algorithm>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/core/cube_ctrl.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/robot_shot.hpp"
#include "game/platformer/core/user_info_canvas.hpp"

namespace kc::game {

void Small_Mons::start() {
  if (Robot_Shot* gun = scene().find_instance<Robot_Shot>()) {
    gun->exist_mons_count += 1;
    counted_ = true;
  }
  transform().set_local_scale(Vec3(0));
  rig = object().get_component<Rigidbody>();
  start_routine(Fly());
}

void Small_Mons::on_destroy() {
  // A monster that found no gun in start() did not add itself, so it must not subtract one from a
  // gun that appeared later.
  if (!counted_) return;
  if (Robot_Shot* gun = scene().find_instance<Robot_Shot>()) gun->exist_mons_count -= 1;
}

Routine Small_Mons::Fly() {
  while (!is_mons_dead) {
    detect_col = true;
    const float d = dt();
    // Grows from the zero scale set in start() towards 0.5. At 60 frames a second the fraction is
    // 3/60 = 0.05 per frame; the min holds it at 1 when a frame lasts longer than a third of a
    // second.
    transform().set_local_scale(move_toward_fraction(transform().local_scale(), Vec3(0.5f), std::min(1.0f, 3 * d)));
    if (Transform* aim = aim_trans.get()) {
      const Vec3 to = aim->position() - transform().position();
      // Normalizing a zero-length vector gives NaN, so a monster sitting on its target keeps its
      // rotation.
      if (glm::length(to) > 1e-5f) {
        const Quat look = look_rotation(glm::normalize(to));
        const Quat r = blend_rotation(transform().rotation(), look, std::min(1.0f, 3 * d));
        if (Rigidbody* b = rig.get()) b->move_rotation(r);
        else transform().set_rotation(r);
      }
    }
    if (Rigidbody* b = rig.get())
      b->set_velocity(move_toward_fraction(b->velocity(), transform().forward() * speed, std::min(1.0f, 5 * d)));
    co_await wait_frame();
  }
}

void Small_Mons::on_collision_enter(const Collision& c) {
  if (!detect_col || is_mons_dead) return;
  Object* other = c.other.get();
  // Touching any object not tagged mons kills the monster, scenery included; only the player also
  // loses light.
  if (!other || other->tag() == "mons") return;
  if (other->tag() == "Player")
    if (Robot_Ctrl* robot = other->get_component<Robot_Ctrl>()) robot->Add_Or_Minus_Lit(-damage_value);
  die_from_contact();
}

void Small_Mons::die_from_contact() {
  for (Collider* col : object().get_components<Collider>()) col->set_enabled(false);
  play_sound();
  Dis();
}

void Small_Mons::on_trigger_enter(Object& other) {
  // A dying monster is no longer a target: it gives nothing more.
  if (is_mons_dead || other.tag() != "bullet") return;
  for (Collider* col : object().get_components<Collider>()) col->set_enabled(false);
  if (User_Info_Canvas* hud = scene().find_instance<User_Info_Canvas>()) hud->User_Icon(1);
  if (coins) {
    if (Object* burst = scene().spawn(*coins, transform().position(), transform().rotation())) {
      // The burst takes the monster's current scale, so one shot while still growing leaves a
      // smaller burst.
      burst->transform().set_local_scale(transform().local_scale());
      scene().remove(*burst, 3.0f);
    }
  }
  play_sound();
  Spawn_Cube();
  Dis();
}

void Small_Mons::play_sound() {
  if (AudioSource* a = object().get_component<AudioSource>()) a->play();
}

void Small_Mons::Dis() {
  // Every way of dying ends here, and only the first one counts.
  if (is_mons_dead) return;
  detect_col = false;
  is_mons_dead = true;
  start_routine(Do_Dis());
}

Routine Small_Mons::Do_Dis() {
  if (Rigidbody* b = rig.get()) scene().remove(*b);
  rig = nullptr;
  if (smoke) scene().spawn(*smoke, transform().position(), transform().rotation());
  float t = 0;
  for (;;) {
    // t is both the clock and the fraction, so the shrinking speeds up. With frames of 0.125 s it
    // runs 0.25, 0.5, 0.75, 1: half a second in all.
    t += 2 * dt();
    transform().set_local_scale(move_toward_fraction(transform().local_scale(), Vec3(0), std::min(1.0f, t)));
    co_await wait_frame();
    if (t >= 1) break;
  }
  scene().remove(object());
}

void Small_Mons::Spawn_Cube() {
  while (spawn_cube_num > 0) {
    // Counting down before the checks lets the loop end even without a prefab. It also hands each
    // egg the count that is left: starting from 2, the first egg gets 1 and the second 0.
    spawn_cube_num -= 1;
    if (!cube_prefab) continue;
    Object* egg = scene().spawn(*cube_prefab, transform().position(), rng().rotation());
    if (!egg) continue;
    if (MeshRenderer* r = egg->get_component<MeshRenderer>()) r->material().set_color(hsv_to_rgb(rng().value(), 0.8f, 0.8f));
    if (Rigidbody* b = egg->get_component<Rigidbody>()) b->set_velocity(rng().on_unit_sphere() * 3.0f);
    if (Cube_Ctrl* c = egg->get_component<Cube_Ctrl>()) {
      c->aim_trans = aim_trans;
      c->speed = speed;
      c->damage_value = damage_value;
      c->spawn_cube_num = spawn_cube_num;
    }
  }
}

void Small_Mons::ReClr(bool last_one) {
  // One hue is drawn per call so that the renderers match. last_one ignores it: saturation 0 gives
  // a grey of brightness 0.8.
  const float hue = rng().value();
  for (auto& r : skin_rends) {
    MeshRenderer* m = r.get();
    if (!m) continue;
    Material& mat = m->material();
    mat.main_texture = nullptr;
    mat.set_emission(Color(0, 0, 0, 1));
    mat.set_color(last_one ? hsv_to_rgb(0, 0, 0.8f) : hsv_to_rgb(hue, 0.5f, 0.9f));
  }
}

KC_REFLECT(Small_Mons) {
  c.field("smoke", &Small_Mons::smoke)
      .field("aim_trans", &Small_Mons::aim_trans)
      .field("speed", &Small_Mons::speed)
      .field("damage_value", &Small_Mons::damage_value)
      .field("spawn_cube_num", &Small_Mons::spawn_cube_num)
      .field("detect_col", &Small_Mons::detect_col)
      .field("is_mons_dead", &Small_Mons::is_mons_dead)
      .field("rig", &Small_Mons::rig)
      .field("coins", &Small_Mons::coins)
      .field("cube_prefab", &Small_Mons::cube_prefab)
      .field("skin_rends", &Small_Mons::skin_rends)
      .op("Dis", &Small_Mons::Dis)
      .op("ReClr", &Small_Mons::ReClr);
}

}  // namespace kc::game
