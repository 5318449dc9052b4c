#pragma once
// A burst of coins: its sound a moment after it appears, gone after a second.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Coin : public Behaviour {
 public:
  void start() override;
  void Play_Sound();
};

}  // namespace kc::game
