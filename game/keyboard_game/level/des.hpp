#pragma once
// An empty behaviour some objects carry; nothing reads or calls it.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Des : public Behaviour {
 public:
  void start() override {}
};

}  // namespace kc::game
