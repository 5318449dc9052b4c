/*
 * Writes the game time to a label each frame and hands scene changes to the shared fade.
 */
#include "game/shared/testt.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "game/shared/jump_to_velu_pan.hpp"

namespace kc::game {

void Testt::update() {
  // Without a label nothing is written. Truncation drops the fraction, so 59.9 seconds shows as
  // 59.
  if (UILabel* l = time_info.get())
    l->text = "Time: " + std::to_string(static_cast<long long>(std::trunc(game_time().time)));
}

void Testt::Go_to_scene(std::string str) { fade_to_scene(scene(), str); }

KC_REFLECT(Testt) { c.field("time_info", &Testt::time_info).op("Go_to_scene", &Testt::Go_to_scene); }

}  // namespace kc::game
