#pragma once
// The robot's bullet: a glowing shot that lives a few seconds; a platform it
// hits grows one step at the price of one light.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class Bullet_Ctrl : public Behaviour {
 public:
  float tim = 3;

  void start() override;
  void fixed_update() override;
  void on_trigger_enter(Object& other) override;

  bool spent() const { return spent_; }

 private:
  bool spent_ = false;
  bool has_last_ = false;
  Vec3 last_position_{0};  // where the previous step left the shot
};

}  // namespace kc::game
