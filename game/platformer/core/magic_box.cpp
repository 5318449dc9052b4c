/*
 * Opens once at the player's touch and sends a spawned present to the toucher. Collisions and
 * overlaps both end in touched_by, which records the target and starts Opening; that lifts the lid
 * through a blend shape and hands over to Present. Present then steers the gift on physics steps
 * until it is close enough to be removed.
 */
#include "game/platformer/core/magic_box.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/shared/smoothing.hpp"

namespace kc::game {

void Magic_Box::start() {
  // A box whose flag is already stored drops this behaviour at start, so touching it no longer
  // opens anything.
  if (!my_btn_str.empty() && lit_prefs::flag(my_btn_str)) {
    scene().remove(*this);
    return;
  }
  if (!rend) rend = object().get_component_in_children<MeshRenderer>();
}

void Magic_Box::on_collision_enter(const Collision& c) {
  if (Object* o = c.other.get()) touched_by(*o);
}

void Magic_Box::on_trigger_enter(Object& other) { touched_by(other); }

void Magic_Box::touched_by(Object& other) {
  if (other.tag() != "Player") return;
  if (!is_open) {
    aim_trans = &other.transform();
    start_routine(Opening());
  }
  is_open = true;
}

Routine Magic_Box::Opening() {
  float t = 0, w = 0;
  for (;;) {
    t = eased_progress(t, 2, dt());
    // The weight covers share t of what is left to 100: from 0, a t of 0.5 gives 50, and t = 1
    // lands exactly on 100.
    w = w + (100 - w) * t;
    if (MeshRenderer* r = rend.get()) r->set_blend_shape_weight(0, w);
    co_await wait_frame();
    if (t >= 1) break;
  }
  start_routine(Present());
}

Routine Magic_Box::Present() {
  if (!new_stuff) co_return;
  const Vec3 at = transform().position() - 0.5f * Vec3(0, 1, 0);
  Object* gift = scene().spawn(*new_stuff, at, transform().rotation());
  if (!gift) co_return;
  Ref<Object> keep = gift;
  Rigidbody* b = gift->get_component<Rigidbody>();
  if (!b) b = gift->add_component<Rigidbody>();
  b->set_use_gravity(false);
  b->set_velocity(transform().up() * 4.0f - transform().forward() * 8.0f);
  b->set_angular_velocity(rng().on_unit_sphere() * 57.29578f);
  Ref<Rigidbody> body = b;
  for (;;) {
    co_await wait_physics_step();
    // The gift or its body may have been removed during the wait, so both references are tested
    // before the raw pointer is used.
    if (!keep || !body) co_return;
    if (!aim_trans) continue;
    const Vec3 to = aim_trans->position() - gift->transform().position();
    // Ending within half a unit also keeps normalize below away from a zero-length vector.
    if (glm::length(to) < 0.5f) {
      scene().remove(*gift);
      co_return;
    }
    // Capped at 1 so that a long step cannot overshoot the wanted velocity; a 0.02 s step gives
    // 0.06.
    const float f = std::min(1.0f, 3 * game_time().fixed_delta_time);
    body->set_velocity(move_toward_fraction(body->velocity(), 2.0f * glm::normalize(to), f));
  }
}

KC_REFLECT(Magic_Box) {
  c.field("rend", &Magic_Box::rend)
      .field("is_open", &Magic_Box::is_open)
      .field("my_btn_str", &Magic_Box::my_btn_str)
      .field("aim_trans", &Magic_Box::aim_trans)
      .field("new_stuff", &Magic_Box::new_stuff);
}

}  // namespace kc::game
