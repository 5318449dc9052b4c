/*
 * Registers the empty behaviour with reflection, exposing no fields or operations.
 */
#include "game/keyboard_game/level/des.hpp"

#include "engine/core/reflection.hpp"

namespace kc::game {

KC_REFLECT(Des) {}

}  // namespace kc::game
