#pragma once
// Runs a check inside each physics step, after the behaviours that were in
// the scene before it have run their fixed updates and before the world
// steps: the moment in which those behaviours place things.
#include <functional>

#include "engine/core/behaviour.hpp"

namespace kc::test {

class Step_Phase_Probe : public Behaviour {
 public:
  std::function<void()> check;
  void fixed_update() override {
    if (check) check();
  }
};

}  // namespace kc::test
