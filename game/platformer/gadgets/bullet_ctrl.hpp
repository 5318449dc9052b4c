#pragma once
// The robot's bullet: a glowing shot that lives a few seconds; a platform it
// hits grows one step at the price of one light.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Bullet_Ctrl : public Behaviour {
 public:
  float tim = 3;

  void start() override;
  void on_trigger_enter(Object& other) override;

  bool spent() const { return spent_; }

 private:
  bool spent_ = false;
};

}  // namespace kc::game
