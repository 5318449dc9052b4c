/*
 * Switches the bound panel active or inactive through the reflected op "Show"; without a panel the
 * call does nothing.
 */
#include "game/shared/show_panel.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void Show_Panel::Show(bool on) {
  if (Object* p = panel.get()) p->set_active(on);
}

KC_REFLECT(Show_Panel) { c.field("panel", &Show_Panel::panel).op("Show", &Show_Panel::Show); }

}  // namespace kc::game
