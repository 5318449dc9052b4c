#pragma once
// The robot's controls on a keyboard: Space charges and releases the jump,
// A and D turn left and right, as the on-screen controls do (and only while
// those controls are shown).
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Robot_Ctrl;

class Robot_Keys : public Behaviour {
 public:
  Ref<Robot_Ctrl> m_Robot_Ctrl;
  // The panel of on-screen controls; keys act only while it is shown.
  Ref<Object> ctrl_panel;
  // The turn buttons; the keys turn only while these are shown.
  Ref<Object> turn_btns;

  void update() override;
};

}  // namespace kc::game
