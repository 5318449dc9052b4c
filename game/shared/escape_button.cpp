/*
 * Polls the Escape key each frame and passes a press on to the bound button's click; with no
 * button bound, nothing happens.
 */
#include "game/shared/escape_button.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void Escape_Button::update() {
  if (!input().key_down("Escape")) return;
  if (UIButton* b = button.get()) b->click();
}

KC_REFLECT(Escape_Button) { c.field("button", &Escape_Button::button); }

}  // namespace kc::game
