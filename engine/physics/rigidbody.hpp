#pragma once
// A physics body on its object. A dynamic body writes its placement back
// after every step; a kinematic one follows its object's placement.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics_types.hpp"

namespace kc {

namespace freeze {
inline constexpr int PositionX = 2, PositionY = 4, PositionZ = 8;
inline constexpr int RotationX = 16, RotationY = 32, RotationZ = 64;
inline constexpr int Position = 14, Rotation = 112, All = 126;
}  // namespace freeze

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;          // linear damping
  float angular_drag = 0.05f;
  bool use_gravity = true;
  bool is_kinematic = false;
  int constraints = 0;        // freeze:: flags
  bool continuous = false;    // swept collision for fast bodies

  Vec3 velocity() const { return velocity_; }
  void set_velocity(const Vec3& v);
  Vec3 angular_velocity() const { return angular_velocity_; }  // degrees per second about each axis
  void set_angular_velocity(const Vec3& v);
  // Forces and torques act for the next step only.
  void add_force(const Vec3& f, ForceMode mode = ForceMode::Force);
  void add_torque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void add_force_at_position(const Vec3& f, const Vec3& world_point, ForceMode mode = ForceMode::Force);
  // Moves the body (and its object) to a placement at once.
  void move_position(const Vec3& p);
  void move_rotation(const Quat& q);
  void set_kinematic(bool k);
  void set_use_gravity(bool g);
  void set_constraints(int flags);
  void wake_up();
  bool is_sleeping() const { return sleeping_; }

  // What the physics world reads and writes when it steps.
  struct Pending {
    bool velocity = false, angular_velocity = false, settings = true, wake = false;
    Vec3 force{0}, torque{0};        // newtons / newton-metres for this step
    Vec3 impulse{0}, angular_impulse{0};
    std::vector<std::pair<Vec3, Vec3>> forces_at;  // force, world point
  };
  Pending& pending() { return pending_; }
  void on_activate() override;
  void on_deactivate() override;
  void world_wrote(const Vec3& v, const Vec3& w, bool sleeping) { velocity_ = v; angular_velocity_ = w; sleeping_ = sleeping; }

 private:
  Vec3 velocity_{0}, angular_velocity_{0};
  bool sleeping_ = false;
  Pending pending_;
};

}  // namespace kc
