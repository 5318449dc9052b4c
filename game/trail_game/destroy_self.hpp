#pragma once
// Added to a target when it is hit: it shrinks to nothing in half a second
// and is removed 0.1 seconds later.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Destroy_Self : public Behaviour {
 public:
  float e = 0;
  static constexpr float kShrink = 0.5f;

  void start() override { e = 0; }
  void fixed_update() override;

 private:
  bool done_ = false;
};

}  // namespace kc::game
