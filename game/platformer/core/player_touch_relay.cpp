/*
 * Passes the player's contacts and overlaps through one check to the bindings, a single time while
 * once is set.
 */
#include "game/platformer/core/player_touch_relay.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void Player_Touch_Relay::on_collision_enter(const Collision& c) {
  if (Object* o = c.other.get()) touched(*o);
}

void Player_Touch_Relay::on_trigger_enter(Object& other) { touched(other); }

void Player_Touch_Relay::touched(Object& other) {
  if (other.tag() != "Player" || (once && fired)) return;
  // Set before the bindings run, so a touch they cause in turn is already refused when once is
  // set.
  fired = true;
  invoke_all(on_touch);
}

KC_REFLECT(Player_Touch_Relay) {
  c.field("on_touch", &Player_Touch_Relay::on_touch)
      .field("once", &Player_Touch_Relay::once)
      .field("fired", &Player_Touch_Relay::fired);
}

}  // namespace kc::game
