/*
 * Records what callers ask of a body in a Pending record instead of acting on the physics world
 * directly. Velocity and settings changes store the value and raise a flag, while forces add up
 * until they are consumed. The two moves differ: they write the object's transform at once and
 * only ask for a wake. Activation registers the component with the scene's PhysicsScene and
 * deactivation takes it out again.
 */
#include "engine/physics/rigidbody.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_scene.hpp"

namespace kc {

void Rigidbody::set_velocity(const Vec3& v) {
  velocity_ = v;
  pending_.velocity = true;
  pending_.wake = true;
}

void Rigidbody::set_angular_velocity(const Vec3& v) {
  angular_velocity_ = v;
  pending_.angular_velocity = true;
  pending_.wake = true;
}

// Reduces the four modes to two sums, so several calls before a step add up. Mass is read now, not
// at the step: with mass 2, an Acceleration of (0, 3, 0) adds a force of (0, 6, 0), whatever the
// mass becomes later.
void Rigidbody::add_force(const Vec3& f, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pending_.force += f; break;
    case ForceMode::Acceleration: pending_.force += f * mass; break;
    case ForceMode::Impulse: pending_.impulse += f; break;
    case ForceMode::VelocityChange: pending_.impulse += f * mass; break;
  }
  pending_.wake = true;
}

void Rigidbody::add_torque(const Vec3& t, ForceMode mode) {
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) pending_.torque += t;
  else pending_.angular_impulse += t;
  pending_.wake = true;
}

void Rigidbody::add_force_at_position(const Vec3& f, const Vec3& p, ForceMode mode) {
  Vec3 scaled = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange ? f * mass : f;
  pending_.forces_at.emplace_back(scaled, p);
  pending_.wake = true;
}

void Rigidbody::move_position(const Vec3& p) {
  transform().set_position(p);
  pending_.wake = true;
}

void Rigidbody::move_rotation(const Quat& q) {
  transform().set_rotation(q);
  pending_.wake = true;
}

void Rigidbody::set_kinematic(bool k) {
  // An unchanged value returns before any flag is raised, so repeating the call neither wakes the
  // body nor marks its settings.
  if (is_kinematic == k) return;
  is_kinematic = k;
  pending_.settings = true;
  pending_.wake = true;
}

void Rigidbody::set_use_gravity(bool g) {
  use_gravity = g;
  pending_.settings = true;
  pending_.wake = true;
}

void Rigidbody::set_constraints(int flags) {
  constraints = flags;
  pending_.settings = true;
}

void Rigidbody::wake_up() { pending_.wake = true; }

void Rigidbody::on_activate() { scene().service<PhysicsScene>().add_body(*this); }
void Rigidbody::on_deactivate() {
  // The service is looked up as a pointer, so deactivation does nothing when the scene has no
  // PhysicsScene.
  if (auto* p = scene().find_service<PhysicsScene>()) p->remove_body(*this);
}

KC_REFLECT(Rigidbody) {
  // Makes a setter for a plain public field that also marks the settings as changed. Code that
  // assigns such a field directly raises no flag and must set pending().settings itself.
  auto settings = [](auto member) {
    return [member](Rigidbody& r, const auto& v) {
      r.*member = v;
      r.pending().settings = true;
    };
  };
  c.property<float>("mass", [](const Rigidbody& r) { return r.mass; }, settings(&Rigidbody::mass))
      .property<float>("drag", [](const Rigidbody& r) { return r.drag; }, settings(&Rigidbody::drag))
      .property<float>("angular_drag", [](const Rigidbody& r) { return r.angular_drag; }, settings(&Rigidbody::angular_drag))
      .property<bool>("use_gravity", [](const Rigidbody& r) { return r.use_gravity; },
                      [](Rigidbody& r, const bool& v) { r.set_use_gravity(v); })
      .property<bool>("is_kinematic", [](const Rigidbody& r) { return r.is_kinematic; },
                      [](Rigidbody& r, const bool& v) { r.set_kinematic(v); })
      .property<int>("constraints", [](const Rigidbody& r) { return r.constraints; },
                     [](Rigidbody& r, const int& v) { r.set_constraints(v); })
      .property<bool>("continuous", [](const Rigidbody& r) { return r.continuous; }, settings(&Rigidbody::continuous))
      .property<Vec3>("velocity", [](const Rigidbody& r) { return r.velocity(); },
                      [](Rigidbody& r, const Vec3& v) { r.set_velocity(v); })
      .property<Vec3>("angular_velocity", [](const Rigidbody& r) { return r.angular_velocity(); },
                      [](Rigidbody& r, const Vec3& v) { r.set_angular_velocity(v); });
}

}  // namespace kc
