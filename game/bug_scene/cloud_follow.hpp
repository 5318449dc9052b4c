#pragma once
// A cloud that drifts after the camera at its own height.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Cloud_Follow : public Behaviour {
 public:
  Ref<Transform> cam_tran;

  void start() override;
  void update() override;
};

}  // namespace kc::game
