#pragma once
// Makes its object (a ring) grow into view, once, when it is switched on.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Ring_Self_Scal : public Behaviour {
 public:
  Vec3 init_size{1};

  void awake() override;
  void on_enable() override;
  Routine Scal_In();

 private:
  bool growing_ = false;
};

}  // namespace kc::game
