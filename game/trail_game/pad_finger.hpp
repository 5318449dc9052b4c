#pragma once
// The "leg" that presses the control pads: it stands where a finger (or the
// mouse) touches the pads' view, on the pads' plane, and away from them
// when nothing touches.
#include "engine/core/behaviour.hpp"

namespace kc {
class Camera;
}

namespace kc::game {

class Pad_Finger : public Behaviour {
 public:
  Ref<Camera> pad_cam;      // the camera that shows the pads
  float plane_distance = 10;  // the pads' distance from that camera
  Vec3 rest_offset{0, -30, 0};  // where the leg waits, from the camera

  void update() override;
  void fixed_update() override { update(); }
};

}  // namespace kc::game
