/*
 * Drives the box through three stages: start() gives it a random spin and a backward push,
 * update() steers it towards the player, and touching the player while can_hit is set starts Des,
 * which shrinks and removes it. do_des marks the last stage and keeps update() and later triggers
 * out.
 */
#include "game/platformer/gadgets/bonus_box.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"

namespace kc::game {

namespace {
// fmod keeps the sign, so 360 is added and the result wrapped again: -30 becomes 330, and 725
// becomes 5.
float wrap360(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }
}  // namespace

void Bonus_Box::start() {
  rig = object().get_component<Rigidbody>();
  if (Rigidbody* b = rig.get()) {
    const Vec3 e = to_euler(rng().rotation());
    b->add_torque(Vec3(wrap360(e.x), wrap360(e.y), wrap360(e.z)));
    b->set_velocity(-25.0f * transform().forward());
  }
  if (Object* p = scene().find_with_tag("Player")) aim_trans = &p->transform();
}

void Bonus_Box::update() {
  if (do_des) return;
  Rigidbody* b = rig.get();
  Transform* aim = aim_trans.get();
  if (!b || !aim) return;
  const Vec3 to = aim->position() - transform().position();
  const Vec3 want = glm::length(to) < 0.00001f ? Vec3(0) : glm::normalize(to) * 6.0f;
  b->set_velocity(move_toward_fraction(b->velocity(), want, std::min(1.0f, 3 * dt())));
}

void Bonus_Box::on_trigger_enter(Object& other) {
  if (other.tag() != "Player" || !can_hit || do_des) return;
  // Without this flag update() would steer over the slower pull set below.
  do_des = true;
  if (Rigidbody* b = rig.get()) {
    const Vec3 to = other.transform().position() + Vec3(0, 1, 0) - transform().position();
    b->set_velocity(glm::length(to) < 0.00001f ? Vec3(0) : glm::normalize(to) * 3.0f);
  }
  start_routine(Des());
}

Routine Bonus_Box::Des() {
  // 24 steps of 0.04 take 0.96 off the scale, so a box of scale 1 ends at 0.04. The steps are
  // frames, so the frame rate sets the duration.
  for (int i = 0; i < 24; ++i) {
    transform().set_local_scale(transform().local_scale() - Vec3(0.04f));
    co_await wait_frame();
  }
  co_await wait_frame();
  scene().remove(object());
}

KC_REFLECT(Bonus_Box) {
  c.field("rig", &Bonus_Box::rig)
      .field("aim_trans", &Bonus_Box::aim_trans)
      .field("can_hit", &Bonus_Box::can_hit)
      .field("do_des", &Bonus_Box::do_des);
}

}  // namespace kc::game
