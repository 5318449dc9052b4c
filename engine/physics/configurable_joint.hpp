#pragma once
// Holds its body to a connected body (or the world) at an anchor, with the
// linear axes locked and the angular axes driven toward a target rotation.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace kc {

class Rigidbody;

class ConfigurableJoint : public Component {
 public:
  Ref<Rigidbody> connected_body;  // none: the world
  Vec3 anchor{0};                 // in this body's local space
  Vec3 connected_anchor{0};       // in the connected body's local space (or world)
  bool auto_connected_anchor = true;
  // The rotation the drive pulls toward, relative to the rotation at creation.
  Quat target_rotation{1, 0, 0, 0};
  float drive_spring = 500.0f;
  float drive_damper = 20.0f;
  float drive_max_force = 1000.0f;
  bool lock_linear = true;
  unsigned long long version() const { return version_; }
  void changed() { ++version_; }
  void set_target_rotation(const Quat& q) { target_rotation = q; }
  void on_activate() override;
  void on_deactivate() override;

 private:
  unsigned long long version_ = 1;
};

}  // namespace kc
