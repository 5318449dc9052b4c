/*
 * Makes a bird cost at most one heart and sends it off when it is dismissed. A hit on a heart and
 * a call to Des() both pass through Spend(), whose is_des flag shuts out later hits; only the hit
 * reports to Pird_And_Heart_Manager.
 */
#include "game/keyboard_game/level/pird.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/keyboard_game/level/pird_and_heart_manager.hpp"
#include "game/keyboard_game/level/scal_action.hpp"

namespace kc::game {

void Pird::start() { m_Pird_And_Heart_Manager = scene().find_instance<Pird_And_Heart_Manager>(); }

void Pird::on_collision_enter(const Collision& c) {
  if (is_des || !c.other || c.other->tag() != "heart") return;
  // Once struck, the bird is spent: a second heart it brushes costs nothing.
  Spend();
  if (auto* m = m_Pird_And_Heart_Manager.get()) m->Des_Aim_Heart(false);
}

void Pird::Spend() {
  is_des = true;
  // Solid colliders become triggers, so the spent bird no longer knocks into things; changed()
  // follows each edit to announce it.
  for (Collider* c : object().get_components<Collider>())
    if (!c->is_trigger) {
      c->is_trigger = true;
      c->changed();
    }
}

void Pird::Des() {
  Spend();
  start_routine(Do_Des());
}

Routine Pird::Do_Des() {
  Ref<Rigidbody> rig = object().get_component<Rigidbody>();
  if (rig) rig->set_constraints(0);
  Scal_Action& sa = scal_action_of(object());
  sa.action_speed = 0.2f;
  sa.Do_Scal(true, true, false);
  // It speeds off while it shrinks.
  while (rig) {
    // The heading is read again each frame, so the bird follows its own turning. A 0.02 s frame
    // closes 2% of the gap to 20 units per second, and the loop ends once the body is gone.
    Vec3 aim = transform().forward() * 20.0f;
    rig->set_velocity(move_toward_fraction(rig->velocity(), aim, std::min(1.0f, dt())));
    co_await wait_frame();
  }
}

KC_REFLECT(Pird) {
  c.field("m_Pird_And_Heart_Manager", &Pird::m_Pird_And_Heart_Manager)
      .field("is_des", &Pird::is_des)
      .op("Des", &Pird::Des);
}

}  // namespace kc::game
