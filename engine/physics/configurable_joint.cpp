/*
 * Enters the joint into the scene's physics service while it is active and exposes its fields to
 * reflection. Setters of the fields that shape the joint also bump its version, while
 * target_rotation is registered as a plain field and leaves the version alone.
 */
#include "engine/physics/configurable_joint.hpp"

#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/rigidbody.hpp"

namespace kc {

void ConfigurableJoint::on_activate() { scene().service<PhysicsScene>().add_joint(*this); }
void ConfigurableJoint::on_deactivate() {
  // The service may already be absent when the joint is switched off, so it is looked up through a
  // pointer that can be null, and the removal is skipped then.
  if (auto* p = scene().find_service<PhysicsScene>()) p->remove_joint(*this);
}

KC_REFLECT(ConfigurableJoint) {
  auto shaping = [](auto member) {
    // The setter captures the member pointer by value, because `member` is a parameter of the
    // outer lambda and is gone by the time a property is written.
    return [member](ConfigurableJoint& j, const auto& v) {
      j.*member = v;
      j.changed();
    };
  };
  c.property<Ref<Rigidbody>>("connected_body", [](const ConfigurableJoint& j) { return j.connected_body; },
                             shaping(&ConfigurableJoint::connected_body))
      .property<Vec3>("anchor", [](const ConfigurableJoint& j) { return j.anchor; }, shaping(&ConfigurableJoint::anchor))
      .property<Vec3>("connected_anchor", [](const ConfigurableJoint& j) { return j.connected_anchor; },
                      shaping(&ConfigurableJoint::connected_anchor))
      .property<bool>("auto_connected_anchor", [](const ConfigurableJoint& j) { return j.auto_connected_anchor; },
                      shaping(&ConfigurableJoint::auto_connected_anchor))
      .field("target_rotation", &ConfigurableJoint::target_rotation)
      .property<float>("drive_spring", [](const ConfigurableJoint& j) { return j.drive_spring; },
                       shaping(&ConfigurableJoint::drive_spring))
      .property<float>("drive_damper", [](const ConfigurableJoint& j) { return j.drive_damper; },
                       shaping(&ConfigurableJoint::drive_damper))
      .property<float>("drive_max_force", [](const ConfigurableJoint& j) { return j.drive_max_force; },
                       shaping(&ConfigurableJoint::drive_max_force))
      .property<bool>("lock_linear", [](const ConfigurableJoint& j) { return j.lock_linear; },
                      shaping(&ConfigurableJoint::lock_linear));
}

}  // namespace kc
