#pragma once
// Shows or hides a panel from a button: a small menu that opens over a scene.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Show_Panel : public Behaviour {
 public:
  Ref<Object> panel;
  void Show(bool on);
};

}  // namespace kc::game
