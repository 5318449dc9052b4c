/*
 * Turns contact with an object tagged "leg" into a Ctrl command on a ship, using this object's
 * name, read at start, as the command. Trigger and collision contacts both go through Press, which
 * filters by tag and then asks steered for the receiver.
 */
#include "game/trail_game/collision_btn_ctrl.hpp"

#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/trail_game/record_and_replay.hpp"
#include "game/trail_game/ship_ctrl.hpp"

namespace kc::game {

void Collision_Btn_Ctrl::start() {
  my_btn_name = object().name();
  shipCtrl = scene().find_instance<Ship_Ctrl>();
}

// Looked up anew for each command because the hero can change during play. If the recorder, its
// hero or the hero's Ship_Ctrl is absent, the ship found at start is used, which may itself be
// null.
Ship_Ctrl* Collision_Btn_Ctrl::steered() const {
  if (auto* rec = scene().find_instance<Record_And_Replay>())
    if (Transform* h = rec->hero_trans.get())
      if (auto* ship = h->object().get_component<Ship_Ctrl>()) return ship;
  return shipCtrl.get();
}

void Collision_Btn_Ctrl::Press(Object& other) {
  if (other.tag() != "leg") return;
  if (Ship_Ctrl* ship = steered()) ship->Ctrl(my_btn_name);
}

void Collision_Btn_Ctrl::on_trigger_stay(Object& other) { Press(other); }
void Collision_Btn_Ctrl::on_collision_stay(const Collision& c) {
  if (c.other) Press(*c.other);
}

KC_REFLECT(Collision_Btn_Ctrl) {
  c.field("shipCtrl", &Collision_Btn_Ctrl::shipCtrl).field("my_btn_name", &Collision_Btn_Ctrl::my_btn_name);
}

}  // namespace kc::game
