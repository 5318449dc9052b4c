#pragma once
// Esc does what the scene's back button does: pressing the key clicks the
// bound button, so the way back has one meaning however it is reached (and
// nothing happens while that button is hidden or not interactable).
#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Escape_Button : public Behaviour {
 public:
  Ref<UIButton> button;
  void update() override;
};

}  // namespace kc::game
