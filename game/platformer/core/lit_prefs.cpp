/*
 * Numbers are clamped each time they are read, while flags skip the clamp because only being above
 * 0 matters to them.
 */
#include "game/platformer/core/lit_prefs.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace kc::game::lit_prefs {

int read(std::string_view key) {
  const int v = prefs().get_int(key);
  const int hi = key == kJumpBonus ? kJumpBonusMax : kCountMax;
  return std::clamp(v, 0, hi);
}

bool flag(std::string_view key) { return prefs().get_int(key) > 0; }

void write(std::string_view key, int value) { prefs().set_int(key, value); }

}  // namespace kc::game::lit_prefs
