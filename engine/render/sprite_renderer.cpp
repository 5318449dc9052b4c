/*
 * Registers the sprite component's properties by name for reflection.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/core/reflection.hpp"
#include "engine/render/assets.hpp"

namespace kc {

KC_REFLECT(SpriteRenderer) {
  // The enabled state goes through its accessors rather than a member pointer, so a reflected
  // write runs set_enabled like a direct call.
  c.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("size", &SpriteRenderer::size)
      .field("pivot", &SpriteRenderer::pivot)
      .field("sort_order", &SpriteRenderer::sort_order)
      .property<bool>("enabled", [](const SpriteRenderer& r) { return r.enabled(); },
                      [](SpriteRenderer& r, const bool& v) { r.set_enabled(v); });
}

}  // namespace kc
