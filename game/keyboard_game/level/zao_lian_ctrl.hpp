#pragma once
// Pops its object up, keeps it for two seconds, shrinks it away and removes it.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Zao_Lian_Ctrl : public Behaviour {
 public:
  void start() override;

 private:
  Routine Pop_Out();
  Routine Shrink_Die();
};

}  // namespace kc::game
