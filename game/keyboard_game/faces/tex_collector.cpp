/*
 * Looks up stock key faces by index in a reflected list, so a bad key number gives null.
 */
#include "game/keyboard_game/faces/tex_collector.hpp"

#include "engine/core/reflection.hpp"
#include "engine/render/assets.hpp"

namespace kc::game {

std::shared_ptr<Texture> Tex_Collector::face(int n) const {
  return (n >= 0 && n < static_cast<int>(texs.size())) ? texs[static_cast<size_t>(n)] : nullptr;
}

KC_REFLECT(Tex_Collector) { c.field("texs", &Tex_Collector::texs); }

}  // namespace kc::game
